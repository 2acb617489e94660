/*
 * Creates, finds, deletes and renumbers form instances by turning their parts into engine paths
 * and sending commands through the shared session. No list of forms is kept here: an instance
 * exists when its path can be resolved. Creation is recursive, as a new form creates the forms it
 * requires through the same method, and an instance that already exists ends the recursion.
 * Session flags decide whether the create command is sent and whether exclusions and requirements
 * are read at all.
 */
#include "Engines/DuzoApi/DuzoForms.h"

#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "Engines/DuzoApi/DuzoValues.h"

using namespace vn::duzo;

namespace {

// The instance (or, with instance -1, the form) as a converted path; none when it names nothing.
std::unique_ptr<TStrToBinMsgArgObj> FormPath(const QString& package, int root, const QString& formId,
                                             int instance, const QString& page = QString(),
                                             const QString& attribute = QString())
{
    return MakeBinPath(package, QString::number(root), formId, attribute, QString(), -1, QString(), QString(),
                       page, instance);
}

// The reply is handed over even when the command failed, so callers test the return value before
// reading it.
bool SendAt(int command, const TBinPathObj& path, TBinMsgArgObj* reply = nullptr)
{
    TBinMsgArgObj message;
    message.SetPath(&path);
    const bool ok = GetDuzoInterface().Execute(command, message);
    if (reply)
        reply->Swap(message);
    return ok;
}

} // namespace

bool TDuzoForms::CreateFormInstance(const QString& package, int root, const QString& formId, IDuzoAddressPtr& address,
                                    int instance)
{
    TDuzoInterface& session = GetDuzoInterface();
    // Both flags are read once at the start, because dsfCoreCreatesForms is cleared further down.
    const bool coreCreates = session.Flags() & dsfCoreCreatesForms;
    const bool conversion = session.Flags() & dsfConversionRunning;
    if (!address)
        address = NewEmptyDuzoAddress();
    // This also stops forms that require each other: when the second asks for the first, the first
    // already exists. While the core creates the form itself, an existing instance must still pass
    // through the remaining steps.
    if (address->GetBinPath().SetFromParts(package, root, QString(), QString(), -1, QString(), instance, formId)
        && !coreCreates)
        return true;
    QString excludes;
    // An excluded form is refused before anything is created; the text is kept for the check of
    // the required forms.
    if (IsFormExcluded(package, root, formId, excludes))
        return false;
    const std::unique_ptr<TStrToBinMsgArgObj> form = FormPath(package, root, formId, -1);
    if (!form)
        return false;
    // The new instance has no path to resolve yet, so the form's path is copied and the instance
    // number filled in by hand.
    TBinPathObj created = *form->Param.Meta.Path().Clone();
    created.Inst = instance;
    // The command is skipped only when the core creates the form and no conversion runs. The
    // session hears of a failure only outside a conversion.
    if ((!coreCreates || conversion) && !SendAt(cmdCreateForm, created)) {
        if (!conversion)
            session.CreateFormFailed(root, formId, instance);
        return false;
    }
    // Cleared before the required forms are created; otherwise the nested calls would also leave
    // out their create command.
    session.SetStateFlags(session.Flags() & ~quint16(dsfCoreCreatesForms));
    // The answer is ignored, so a failure here does not stop the creation.
    if (session.Flags() & dsfUndoOn)
        SendAt(cmdBeginUndo, created);
    const IDuzoAddressPtr createdAddress = NewDuzoAddressFromBinPath(created, true);
    // When PreCreateForm refuses, the required forms are not attempted.
    const bool ok = session.PreCreateForm(formId, *createdAddress)
        && CreateRequiredForms(package, root, formId, excludes, instance);
    if (!ok) {
        // Removes this instance only; required forms that were already created stay.
        // PostCreateForm is not called for it.
        DeleteFormInstance(package, root, formId, instance);
        return false;
    }
    // Set before PostCreateForm, which receives this address.
    address->SetBinPath(&created);
    session.PostCreateForm(formId, *address);
    return true;
}

bool TDuzoForms::CreateFormInstance(const QString& package, int root, const QString& formId, int instance)
{
    IDuzoAddressPtr address;
    return CreateFormInstance(package, root, formId, address, instance);
}

bool TDuzoForms::CreateRequiredForms(const QString& package, int root, const QString& formId,
                                     const QString& excludesText, int instance)
{
    QString text;
    GetRequiresText(package, root, formId, text, instance);
    // The text is also empty when requirements are switched off, so the form then succeeds without
    // further forms.
    if (text.isEmpty())
        return true;
    const TRequiredFormList required(text);
    // A refusal by the session counts as success: the form stays, and no required form is created.
    if (!GetDuzoInterface().CheckRequiredForms(package, root, excludesText, required))
        return true;
    bool ok = true;
    for (int group = 0; group < required.Count(); ++group)
        for (int index = 0; index < required.GroupCount(group); ++index) {
            const QString id = required.Item(group, index);
            // With instances 3 and 4 present the required form is satisfied by 3; with none,
            // instance 1 is created.
            const int first = GetFirstInstanceNo(package, root, id);
            // The call stands left of the && so that one failure does not keep the remaining forms
            // from being tried.
            ok = CreateFormInstance(package, root, id, first > 0 ? first : 1) && ok;
        }
    return ok;
}

bool TDuzoForms::DeleteFormInstance(const QString& package, int root, const QString& formId, int instance)
{
    IDuzoAddressPtr address;
    if (!FindFormAddress(package, root, formId, address, instance))
        return false;
    return DeleteFormAtAddress(*address);
}

// PreDeleteForm has run even if the command then fails; PostDeleteForm follows only a successful
// deletion.
bool TDuzoForms::DeleteFormAtAddress(const IDuzoAddress& address)
{
    TDuzoInterface& session = GetDuzoInterface();
    session.PreDeleteForm(address);
    const bool ok = SendAt(cmdDeleteForm, address.GetBinPath());
    if (ok)
        session.PostDeleteForm(address);
    return ok;
}

bool TDuzoForms::DeleteAllFormInstances(const QString& package, int root, const QString& formId)
{
    bool ok = true;
    const int last = GetLastInstanceNo(package, root, formId);
    // The range is fixed before the first deletion, and gaps are skipped by the existence test:
    // with instances 2 and 5 the loop visits 2 to 5 and deletes two. Without instances the first
    // number is 0, and the answer is true.
    for (int number = GetFirstInstanceNo(package, root, formId); number > 0 && number <= last; ++number)
        if (FormExists(package, root, formId, number))
            ok = DeleteFormInstance(package, root, formId, number) && ok;
    return ok;
}

bool TDuzoForms::FormExists(const QString& package, int root, const QString& formId, int instance)
{
    return FormPath(package, root, formId, instance) != nullptr;
}

bool TDuzoForms::FindFormAddress(const QString& package, int root, const QString& formId, IDuzoAddressPtr& address,
                                 int instance)
{
    const std::unique_ptr<TStrToBinMsgArgObj> path = FormPath(package, root, formId, instance);
    // The caller's address is replaced in either case, so after a failure it is null and not the
    // previous one.
    address = path ? NewDuzoAddressFromBinPath(path->Param.Meta.Path(), true) : nullptr;
    return address != nullptr;
}

// Without raiseIfMissing a missing instance shows only as a null address.
void TDuzoForms::GetFormAddress(const QString& package, int root, const QString& formId, IDuzoAddressPtr& address,
                                bool raiseIfMissing, int instance)
{
    if (!FindFormAddress(package, root, formId, address, instance) && raiseIfMissing)
        throw EDuzoException(QStringLiteral("TDuzoForms.GetFormAddress: Address does not exist: %1, %2, %3, %4")
                                 .arg(package)
                                 .arg(root)
                                 .arg(formId)
                                 .arg(instance));
}

void TDuzoForms::GetPageAddress(const QString& package, int root, const QString& formId, IDuzoAddressPtr& address,
                                bool raiseIfMissing, int pageNo, int instance)
{
    const std::unique_ptr<TStrToBinMsgArgObj> path =
        FormPath(package, root, formId, instance, QStringLiteral("sid%1").arg(pageNo));
    address = path ? NewDuzoAddressFromBinPath(path->Param.Meta.Path(), true) : nullptr;
    if (!address && raiseIfMissing)
        throw EDuzoException(QStringLiteral("TDuzoForms.GetPageAddress: Address does not exist: %1, %2, %3, %4, %5")
                                 .arg(package)
                                 .arg(root)
                                 .arg(formId)
                                 .arg(instance)
                                 .arg(pageNo));
}

// Adds to the list without clearing it. A form that cannot be resolved adds nothing and so looks
// like a form without instances.
void TDuzoForms::GetFormInstances(const QString& package, int root, const QString& formId, TDuzoInstanceList& list)
{
    const std::unique_ptr<TStrToBinMsgArgObj> form = FormPath(package, root, formId, -1);
    TBinMsgArgObj children;
    if (!form || !SendAt(cmdGetChildren, form->Param.Meta.Path(), &children))
        return;
    for (int i = 0; i < children.Params().Count(); ++i)
        if (children.Params().Item(i).Meta.Kind == akInstance)
            list.Add(children.Params().Item(i).Meta.Path().Inst);
}

int TDuzoForms::GetFirstInstanceNo(const QString& package, int root, const QString& formId)
{
    TDuzoInstanceList list;
    GetFormInstances(package, root, formId, list);
    // 0 stands for no instance; callers test for a number above 0.
    return list.Count() > 0 ? list.Item(0) : 0;
}

int TDuzoForms::GetLastInstanceNo(const QString& package, int root, const QString& formId)
{
    TDuzoInstanceList list;
    GetFormInstances(package, root, formId, list);
    return list.Count() > 0 ? list.Item(list.Count() - 1) : 0;
}

int TDuzoForms::GetFreeInstanceNo(const QString& package, int root, const QString& formId)
{
    TDuzoInstanceList list;
    GetFormInstances(package, root, formId, list);
    int free = 1;
    // Relies on ascending numbers and stops at the first gap: 1, 2, 4 gives 3, while 2, 3 gives 1,
    // as does an empty list.
    for (int i = 0; i < list.Count() && list.Item(i) <= free; ++i)
        if (list.Item(i) == free)
            ++free;
    return free;
}

// Only the old number must resolve here; whether the new one is acceptable is left to the engine's
// answer.
bool TDuzoForms::ChangeInstanceNo(const QString& package, int root, const QString& formId, int newNo, int oldNo)
{
    const std::unique_ptr<TStrToBinMsgArgObj> old = FormPath(package, root, formId, oldNo);
    if (!old)
        return false;
    TBinMsgArgObj message;
    message.SetPath(&old->Param.Meta.Path());
    message.Params().Add().SetAsInteger(newNo);
    return GetDuzoInterface().Execute(cmdChangeInstanceNo, message);
}

bool TDuzoForms::IsFormExcluded(const QString& package, int root, const QString& formId, QString& excludesText)
{
    excludesText.clear();
    if (!(GetDuzoInterface().Flags() & dsfExcludesOn))
        return false;
    excludesText = GetExcludesText(package, root);
    // The quotes belong to the search: form 12 is looked up as "B12" with both quotes, so an entry
    // for B123 does not match.
    return !excludesText.isEmpty() && excludesText.contains(QStringLiteral("\"B") + formId + u'"');
}

// Collects the texts of all forms under the root, one after another without a separator. A failed
// query gives an empty text, which IsFormExcluded reads as no exclusion.
QString TDuzoForms::GetExcludesText(const QString& package, int root)
{
    Q_UNUSED(package);
    TBinPathObj rootPath;
    rootPath.Root = root;
    TBinMsgArgObj forms;
    if (!SendAt(cmdGetChildren, rootPath, &forms))
        return QString();
    QString text;
    for (int i = 0; i < forms.Params().Count(); ++i) {
        TBinMsgArgObj instances;
        if (forms.Params().Item(i).Meta.Kind != akForm || !SendAt(cmdGetChildren, forms.Params().Item(i).Meta.Path(), &instances))
            continue;
        for (int j = 0; j < instances.Params().Count(); ++j) {
            const TBinPathObj& instance = instances.Params().Item(j).Meta.Path();
            if (instances.Params().Item(j).Meta.Kind != akInstance)
                continue;
            const std::unique_ptr<TBinPathObj> excludes = TBinPathObj::CreateFromText(instance.GetAsText() + QStringLiteral(" Excludes"));
            // A negative Root marks a path that did not resolve; the form's next instance is tried
            // instead.
            if (excludes->Root < 0)
                continue;
            text += GetDuzoEncodedText(TDuzoAddress(*excludes, true));
            // One instance speaks for its form, so the rest are not read.
            break;
        }
    }
    return text;
}

// Requirements are read from an attribute of the instance, so the instance must exist first;
// CreateFormInstance therefore creates before it asks.
void TDuzoForms::GetRequiresText(const QString& package, int root, const QString& formId, QString& text, int instance)
{
    text.clear();
    if (!(GetDuzoInterface().Flags() & dsfRequiresOn))
        return;
    const std::unique_ptr<TStrToBinMsgArgObj> requiresPath =
        FormPath(package, root, formId, instance, QString(), QStringLiteral("Requires"));
    if (requiresPath)
        text = GetDuzoEncodedText(TDuzoAddress(requiresPath->Param.Meta.Path(), true));
}

// Takes the word after the first " B" up to the next space or the end: "R1 B12 I1" gives "12". The
// leading space is needed, so a B at the very start of the text does not count.
QString TDuzoForms::FormIdFromTextPath(const QString& textPath)
{
    const qsizetype start = textPath.indexOf(QLatin1String(" B"));
    if (start < 0)
        return QString();
    const qsizetype end = textPath.indexOf(u' ', start + 2);
    return textPath.mid(start + 2, end < 0 ? -1 : end - start - 2);
}
