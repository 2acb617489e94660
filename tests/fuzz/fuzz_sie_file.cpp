// A company file (SIE, or the program's own accounting text format) imported into a new company as
// the company list does, then read again into that company as an update of address and accounts.
// The company is saved in the group's record form after each import and must read back whole.
#include "FuzzCompany.h"

#include "group/CompanyListHooks.h"
#include "import/ImportPrompts.h"
#include "import/SieReader.h"

namespace {

const char* const kTarget = "sie_file";

void AnswerQuestions()
{
    static const bool installed = [] {
        TImportPrompts prompts;
        // A file without an organisation number asks for one; the user gives it.
        prompts.AskText = [](const QString&, const QString&, int, QString& value) {
            value = QStringLiteral("556677-8899");
            return true;
        };
        SetImportPrompts(std::move(prompts));
        return true;
    }();
    (void)installed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    vn::fuzz::LoadDateRules();
    AnswerQuestions();
    const QString file = vn::fuzz::WriteWorkFile(QStringLiteral("company.se"),
                                                 QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    TJuridicalPerson company;
    if (!ReadSieFile(file, company, kReadNewCompany))
        return 0;
    vn::fuzz::CheckCompanyKept(kTarget, company);
    if (ReadSieFile(file, company, kReadAddress | kReadAccounts))
        vn::fuzz::CheckCompanyKept(kTarget, company);
    return 0;
}
