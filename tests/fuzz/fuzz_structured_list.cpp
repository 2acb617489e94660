// A structured list of the program folder (the charts of accounts of "Chart-of-accounts.sia" are
// such lists). Lists are shipped, never written: what was read is used the way the pickers use it
// (every cell's text, sorting by every column both ways, searching for a row's key), and reading
// the same list again must give the same.
#include "FuzzSupport.h"

#include "framework/StructuredInfo.h"
#include "framework/StructuredInfoManager.h"
#include "platform/Exception.h"

#include <algorithm>

namespace {

const char* const kTarget = "structured_list";

// Rows looked at, so that a long list stays a quick run.
constexpr int kRowsWalked = 200;

QString Rows(TStructuredInfo& info)
{
    QString text;
    for (int r = 0; r < std::min(info.RowCount(), kRowsWalked); ++r) {
        for (int c = 0; c < info.ColumnCount(); ++c) {
            QString cell;
            info.GetRow(r)->GetText(c, cell);
            text += cell + u'|';
        }
        text += u'\n';
    }
    return text;
}

QString Dump()
{
    TStructuredInfoManager& manager = GetStructuredInfoManager();
    TStructuredInfo* info = nullptr;
    try {
        info = manager.GetInfo(QStringLiteral("fuzz.xml"), nullptr, false);
    } catch (const Exception& e) {
        return QStringLiteral("refused: ") + e.Message();
    }
    QString text;
    try {
        QString meta;
        info->GetMetaData(meta);
        text = info->GetCaption() + u'\n' + meta + u'\n';
        for (int c = 0; c < info->ColumnCount(); ++c)
            text += info->GetColumn(c)->Name + u'|' + info->GetColumn(c)->Caption + u'\n';
        text += Rows(*info);
        for (int c = -1; c < std::min(info->ColumnCount(), 4); ++c) {
            for (bool ascending : {true, false}) {
                info->SetAscending(ascending);
                info->SetSortColumn(c);
                text += QStringLiteral("sorted %1 %2\n").arg(c).arg(ascending) + Rows(*info);
            }
        }
        if (info->RowCount() > 0 && info->KeyColumnIndex() >= 0) {
            QString key;
            info->GetRow(info->RowCount() / 2)->GetText(info->KeyColumnIndex(), key);
            int index = -1;
            info->FindRow(key, index);
            text += QStringLiteral("found %1 at %2\n").arg(key).arg(index);
        }
    } catch (const Exception& e) {
        text += QStringLiteral("refused: ") + e.Message();
    }
    manager.ReleaseInfo(info, true);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    vn::fuzz::WriteWorkFile(QStringLiteral("program/fuzz.xml"), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the same list reads otherwise"), Dump(), Dump());
    return 0;
}
