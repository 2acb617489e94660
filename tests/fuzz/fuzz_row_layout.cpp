// A row layout stream (a binary component stream of a layout and its rows, linked by the rows'
// GUIDs). What was read is saved and must load back and save to the same bytes.
#include "FuzzSupport.h"

#include "group/GroupLibrary.h"
#include "group/RowManager.h"

#include <QBuffer>

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "row_layout";

// The base layout leaves a load error to its subclasses; this one keeps it.
class TFuzzLayout : public TRowManager
{
public:
    void HandleLoadError(const Exception& e) override { Error = e.Message(); }
    QString Error;
};

bool Load(TFuzzLayout& layout, QByteArray data)
{
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    layout.Error.clear();
    layout.LoadFromStream(buffer);
    return layout.Error.isEmpty();
}

// The saved bytes, or empty when the layout refuses to be saved.
QByteArray Save(TFuzzLayout& layout)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        layout.SaveToStream(buffer);
    } catch (const vn::EWriteError&) {
        return {};
    }
    return buffer.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    // The layout and row classes are known to the streams once the library is registered.
    static const bool registered = (RegisterGroup(), true);
    Q_UNUSED(registered);
    TRowManager::ProgramVersion = [] { return QStringLiteral("2021.1"); };
    TFuzzLayout first;
    try {
        if (!Load(first, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
            return 0;
    } catch (const EAvsError&) {
        // Rows that claim the same accounts.
        return 0;
    }
    const QByteArray saved = Save(first);
    if (saved.isEmpty())
        return 0;
    TFuzzLayout second;
    try {
        if (!Load(second, saved))
            Finding(kTarget, QStringLiteral("the saved layout does not load: ") + second.Error);
    } catch (const Exception& e) {
        Finding(kTarget, QStringLiteral("the saved layout does not load: ") + e.Message());
    }
    if (second.TotalRowCount() != first.TotalRowCount() || second.VisibleRowCount() != first.VisibleRowCount())
        Finding(kTarget, QStringLiteral("the saved layout has other rows"), QString::number(first.TotalRowCount()),
                QString::number(second.TotalRowCount()));
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the saved layout changed on loading"), saved, Save(second));
    return 0;
}
