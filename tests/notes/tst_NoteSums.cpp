#include "NoteTestSupport.h"
#include "common/TestSupport.h"

#include <QTest>

using namespace notestest;

namespace {

const QString kParentId = QStringLiteral("556677-8899");
const QString kSubsidiaryId = QStringLiteral("112233-4455");

} // namespace

class TstNoteSums : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterNoteClasses(); }
    void compiles() { NotesTree tree; QVERIFY(tree.Root); }
};

VN_TEST_CLASS(TstNoteSums);
#include "tst_NoteSums.moc"
