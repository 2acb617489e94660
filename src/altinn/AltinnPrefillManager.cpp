/*
 * Takes Altinn prefill data from a download or a file and turns it into form instances and field
 * values. Both entry points, FetchAndApplyPrefill and ApplyPrefillFile, run inside ApplyStaged:
 * ApplySchema walks the groups, ApplyGroup recurses, and ApplyField issues the writes. While
 * m_stage is set, the small instance helpers and WriteValue read and record there; without it they
 * go straight to the TAltinnManager. The recorded changes are replayed in order after the walk has
 * succeeded. The walk stores resolved instance and row numbers in the definition objects, so it
 * must be given a copy of the loaded definition.
 */
#include "altinn/AltinnPrefillManager.h"

#include "altinn/AltinnDataXml.h"
#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnExceptions.h"
#include "altinn/AltinnManager.h"
#include "altinn/AltinnPrefillXml.h"
#include "System/Base/ZolMessages.h"
#include "platform/FormatSettings.h"

#include <algorithm>

namespace {

const QString kPrefillFailure = QStringLiteral("En feil oppsto under behandling av prefilldata: ");

// The function-local static is built on first use, so it does not depend on the initialization
// order of other globals. It owns the manager: setting another one destroys the previous, and
// pointers from Instance() to that one then dangle.
std::unique_ptr<TAltinnPrefillManager>& PrefillManagerSingleton()
{
    static std::unique_ptr<TAltinnPrefillManager> instance;
    return instance;
}

QString PrefillShortDate(TDateTime value)
{
    return vn::DateOf(value).toString(vn::FormatSettings::Current().ShortDateFormat);
}

// Restores a definition value when the scope ends, however it ends.
class TPrefillValueGuard
{
public:
    // The caller passes the value to restore, so the guard must be constructed before the group is
    // changed. With `active` false the destructor leaves the group as it is.
    TPrefillValueGuard(TAltinnDefGroupXml& group, void (TAltinnDefVifRefXml::*setter)(int), int value, bool active)
        : m_group(group), m_setter(setter), m_value(value), m_active(active)
    {
    }
    ~TPrefillValueGuard()
    {
        if (m_active)
            (m_group.*m_setter)(m_value);
    }
    // A copy would restore the value a second time, at the end of its own scope.
    TPrefillValueGuard(const TPrefillValueGuard&) = delete;
    TPrefillValueGuard& operator=(const TPrefillValueGuard&) = delete;

private:
    TAltinnDefGroupXml& m_group;
    void (TAltinnDefVifRefXml::*m_setter)(int);
    int m_value;
    bool m_active;
};

} // namespace

TAltinnPrefillManager* TAltinnPrefillManager::Instance()
{
    return PrefillManagerSingleton().get();
}

void TAltinnPrefillManager::SetInstance(std::unique_ptr<TAltinnPrefillManager> manager)
{
    PrefillManagerSingleton() = std::move(manager);
}

// Throws instead of returning null, so callers can use the reference unchecked.
// FetchAndApplyPrefill also calls it just for that check.
TAltinnDefSchemaXml& TAltinnPrefillManager::DefinitionSchema(int schemaNo) const
{
    TAltinnDefXml* definitions = AltinnDefinitions();
    TAltinnDefSchemaXml* schema = definitions ? definitions->FindSchemaByNo(schemaNo) : nullptr;
    if (!schema)
        throw EAltinnPrefillException(kPrefillFailure + QStringLiteral("Definisjon for skjema %1 ikke funnet").arg(schemaNo));
    return *schema;
}

// Needs m_stage to be set. The first call for a form reads its existing numbers from the manager;
// from then on the set alone tells which instances exist, including staged creations and
// deletions. The reference stays valid when other forms are added, as std::map does not move its
// elements.
std::set<int>& TAltinnPrefillManager::StagedInstances(const QString& form)
{
    auto found = m_stage->instances.find(form);
    if (found != m_stage->instances.end())
        return found->second;
    std::set<int>& numbers = m_stage->instances[form];
    const int first = m_manager.FirstFormInstance(form);
    const int last = m_manager.LastFormInstance(form);
    // A first number of 0 means the form has no instances, and the loop is skipped. Numbers may
    // have gaps, so each one between first and last is checked.
    for (int number = first; first > 0 && number <= last; ++number) {
        if (m_manager.FormInstanceExists(form, number))
            numbers.insert(number);
    }
    return numbers;
}

int TAltinnPrefillManager::FirstInstance(const QString& form)
{
    if (!m_stage)
        return m_manager.FirstFormInstance(form);
    const std::set<int>& numbers = StagedInstances(form);
    return numbers.empty() ? 0 : *numbers.begin();
}

int TAltinnPrefillManager::LastInstance(const QString& form)
{
    if (!m_stage)
        return m_manager.LastFormInstance(form);
    const std::set<int>& numbers = StagedInstances(form);
    return numbers.empty() ? 0 : *numbers.rbegin();
}

int TAltinnPrefillManager::FreeInstance(const QString& form)
{
    if (!m_stage)
        return m_manager.FreeFormInstance(form);
    // Finds the lowest unused number from 1 up, relying on the set being sorted: with 1, 2 and 4
    // taken, `free` moves to 2, then 3, and the loop stops at 4 and gives 3.
    int free = 1;
    for (int number : StagedInstances(form)) {
        if (number == free)
            ++free;
        else if (number > free)
            break;
    }
    return free;
}

bool TAltinnPrefillManager::CreateInstance(const QString& form, int instance)
{
    if (!m_stage)
        return m_manager.CreateFormInstance(form, instance);
    // The set is updated at once so that later lookups in the same run see the new instance.
    // Staging always reports success; a refusal by the manager shows up in the replay of
    // ApplyStaged.
    StagedInstances(form).insert(instance);
    m_stage->changes.push_back({TStage::TChange::Create, form, instance, 0, 0, 0, QString()});
    return true;
}

void TAltinnPrefillManager::DeleteInstance(const QString& form, int instance)
{
    if (!m_stage) {
        m_manager.DeleteFormInstance(form, instance);
        return;
    }
    // Only a number present in the set is recorded, so deleting over a range with gaps adds no
    // change for the missing ones.
    if (StagedInstances(form).erase(instance) > 0)
        m_stage->changes.push_back({TStage::TChange::Delete, form, instance, 0, 0, 0, QString()});
}

bool TAltinnPrefillManager::InstanceExists(const QString& form, int instance)
{
    if (!m_stage)
        return m_manager.FormInstanceExists(form, instance);
    const std::set<int>& numbers = StagedInstances(form);
    // A number of 0 or less asks whether the form has any instance at all.
    return instance > 0 ? numbers.count(instance) > 0 : !numbers.empty();
}

void TAltinnPrefillManager::WriteValue(const QString& form, int instance, int page, int fieldNo, int row,
                                       const QString& value)
{
    if (!m_stage)
        m_manager.SetFieldValueAt(form, instance, page, fieldNo, row, value);
    else
        m_stage->changes.push_back({TStage::TChange::Write, form, instance, page, fieldNo, row, value});
}

// `apply` must reach the forms through the helpers that look at m_stage, since a direct call to
// the manager would take effect immediately. An exception from `apply` discards the stage and is
// passed on, with none of the recorded changes made.
void TAltinnPrefillManager::ApplyStaged(const std::function<void()>& apply)
{
    m_stage = std::make_unique<TStage>();
    try {
        apply();
    } catch (...) {
        m_stage.reset();
        throw;
    }
    // Moving the stage out leaves m_stage null, so the manager object is back in direct mode even
    // if the replay throws.
    const std::unique_ptr<TStage> stage = std::move(m_stage);
    // The recorded order matters: a number freed by a delete can be created again, and an instance
    // must exist before values are written to it.
    for (const TStage::TChange& change : stage->changes) {
        switch (change.kind) {
        case TStage::TChange::Delete:
            m_manager.DeleteFormInstance(change.form, change.instance);
            break;
        case TStage::TChange::Create:
            if (!m_manager.CreateFormInstance(change.form, change.instance))
                throw EAltinnPrefillException(kPrefillFailure +
                                              QStringLiteral("Kunne ikke opprette skjema %1").arg(change.form));
            break;
        case TStage::TChange::Write:
            m_manager.SetFieldValueAt(change.form, change.instance, change.page, change.fieldNo, change.row,
                                      change.value);
            break;
        }
    }
}

// Takes the lowest free number. During staging the instance exists only in the stage until the
// replay.
int TAltinnPrefillManager::NewFormInstance(const QString& form)
{
    const int instance = FreeInstance(form);
    if (instance <= 0 || !CreateInstance(form, instance))
        throw EAltinnPrefillException(kPrefillFailure + QStringLiteral("Kunne ikke opprette skjema %1").arg(form));
    return instance;
}

// An instance of 0 or less deletes every instance of the form.
void TAltinnPrefillManager::DeleteFormInstances(const QString& form, int instance)
{
    if (instance > 0) {
        DeleteInstance(form, instance);
        return;
    }
    // Both ends are read before the loop because the deletions change them. With no instances both
    // are 0, and the test on `first` keeps the loop from running with number 0.
    const int first = FirstInstance(form);
    const int last = LastInstance(form);
    for (int number = first; first > 0 && number <= last; ++number)
        DeleteInstance(form, number);
}

void TAltinnPrefillManager::DeletePrefillForms(const TAltinnDefSchemaXml& schema)
{
    if (schema.PrefillDeleteForm())
        DeleteFormInstances(schema.GetPrefillForm(), 0);
    // The list is separated by commas, and spaces around a name are ignored. An entry of spaces
    // alone passes SkipEmptyParts, hence the test after trimming: "A, ,B" deletes the forms A and
    // B.
    for (const QString& name : schema.PrefillDeleteForms().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!name.trimmed().isEmpty())
            DeleteFormInstances(name.trimmed(), 0);
    }
}

// Does not look at whether prefill is enabled or in its period; FetchAndApplyPrefill does that for
// its own download. An unknown schema number throws instead of giving null.
std::unique_ptr<TAltinnPrefillXml> TAltinnPrefillManager::DownloadPrefillForSchema(int schemaNo)
{
    const TAltinnDefSchemaXml& schema = DefinitionSchema(schemaNo);
    auto prefill = std::make_unique<TAltinnPrefillXml>();
    prefill->SetOrgNo(m_manager.GetOrgNo(&schema));
    prefill->SetDataSystemId(m_manager.GetDataSystemId());
    prefill->SetDataSystemPassword(m_manager.GetDataSystemPassword());
    prefill->SetServiceCode(schema.ServiceCode());
    prefill->SetServiceEdition(schema.ServiceEdition());
    if (!m_manager.DownloadPrefill(*prefill, schemaNo))
        return nullptr;
    return prefill;
}

int TAltinnPrefillManager::ResolveInstance(const QString& form, int instance)
{
    // The two symbolic values are turned into numbers first. "First" gives 0 when the form has no
    // instances, and the check below then creates one.
    if (instance == kVifInstanceAll)
        instance = NewFormInstance(form);
    else if (instance == kVifInstanceFirst)
        instance = FirstInstance(form);
    // A missing instance is replaced by the lowest free number, not by the number asked for: with
    // 1 and 2 present, a request for 5 creates and returns 3. Callers must therefore go on with
    // the returned number.
    if (!InstanceExists(form, instance))
        instance = NewFormInstance(form);
    return instance;
}

// The base version gives Norwegian Bokmål for every field; FillFieldTarget uses the code to pick
// the enum text.
QString TAltinnPrefillManager::GetLanguageCode(const TAltinnDefFieldXml&) const
{
    return QStringLiteral("NOB");
}

std::unique_ptr<TAltinnPrefillXml> TAltinnPrefillManager::CreatePrefillDocument(const TAltinnDefSchemaXml& schema)
{
    auto prefill = std::make_unique<TAltinnPrefillXml>();
    prefill->SetOrgNo(m_manager.GetOrgNo(&schema));
    prefill->SetDataSystemId(m_manager.GetDataSystemId());
    prefill->SetDataSystemPassword(m_manager.GetDataSystemPassword());
    prefill->SetSchemaNo(schema.SchemaNo());
    prefill->SetSchemaVersion(schema.SchemaVersion());
    prefill->SetServiceCode(schema.ServiceCode());
    prefill->SetServiceEdition(schema.ServiceEdition());
    return prefill;
}

// Works out where a value goes and what is written. It starts from the field's own reference, lets
// a matching option with a target of its own override that, and otherwise translates an enum value
// to its text.
void TAltinnPrefillManager::FillFieldTarget(const TAltinnDataFieldXml& data, TAltinnDefFieldXml& field, QString& form,
                                            int& instance, int& page, int& fieldNo, int& row, QString& value) const
{
    form = field.GetPrefillForm();
    instance = field.GetPrefillInstance();
    page = field.GetPrefillPageNo();
    fieldNo = field.PrefillFieldNo();
    row = field.GetPrefillRow();
    value = data.Value();
    // With a field list, each row has its own field number instead of a row in one field: row 3
    // looks up position 2 in the list. The row is then used up and becomes automatic.
    if (!field.PrefillFieldNoList().isEmpty() && row != kVifRowAutomatic) {
        fieldNo = TAltinnManager::GetListedFieldNo(field.PrefillFieldNoList(), row - 1);
        row = kVifRowAutomatic;
    }
    // Looked up by the raw data value, before any enum translation. An option without a field
    // number or list of its own leaves the field's target in place.
    TAltinnDefOptionXml* option = field.FindOption(data.Value());
    if (option && (option->PrefillFieldNo() > 0 || !option->PrefillFieldNoList().isEmpty())) {
        form = option->GetPrefillForm();
        instance = option->GetPrefillInstance();
        page = option->GetPrefillPageNo();
        if (!option->PrefillFieldNoList().isEmpty()) {
            // The row is read from the field again because `row` may already have been set to
            // automatic above.
            fieldNo = TAltinnManager::GetListedFieldNo(option->PrefillFieldNoList(), field.GetPrefillRow() - 1);
            row = kVifRowAutomatic;
        } else {
            fieldNo = option->PrefillFieldNo();
        }
        // The option's field is a check field, so it gets "True" rather than the option value, and
        // the enum lookup below is skipped.
        value = QStringLiteral("True");
        return;
    }
    TAltinnDefXml* definitions = AltinnDefinitions();
    if (TAltinnDefEnumXml* list = !field.EnumName().isEmpty() && definitions ? definitions->FindEnum(field.EnumName())
                                                                              : nullptr)
        value = list->GetItemText(value, GetLanguageCode(field));
}

void TAltinnPrefillManager::ApplyField(const TAltinnDataFieldXml& data, TAltinnDefFieldXml& field)
{
    try {
        QString form, value;
        int instance = 0, page = 0, fieldNo = 0, row = 0;
        FillFieldTarget(data, field, form, instance, page, fieldNo, row, value);
        // Resolved even when the value is empty, so an empty field can still bring its form
        // instance into being; only the write is left out.
        instance = ResolveInstance(form, instance);
        if (!value.isEmpty())
            WriteValue(form, instance, page, fieldNo, row, value);
    } catch (const std::exception& e) {
        // Adds the form, page and field of the definition to the message. ApplyGroup and
        // ApplySchema do not catch, so the text reaches the user through the entry point's
        // ShowError.
        throw EAltinnPrefillException(QStringLiteral("En feil oppsto under behandling av prefilldata:\r\n") +
                                      QStringLiteral("Skjema:\t%1\r\n").arg(field.GetPrefillForm()) +
                                      QStringLiteral("Side:\t%1\r\n").arg(field.GetPrefillPageNo()) +
                                      QStringLiteral("Felt:\t%1 - %2 (Orid: %3)\r\n\r\n")
                                          .arg(field.PrefillFieldNo())
                                          .arg(field.GetCaption())
                                          .arg(field.Orid()) +
                                      QString::fromUtf8(e.what()));
    }
}

// Called once for each repetition of a group in the data, with the same definition group each
// time. What is stored in the definition for one repetition must therefore not leak into the next.
void TAltinnPrefillManager::ApplyGroup(const TAltinnDataGroupXml& data, TAltinnDefGroupXml& group)
{
    // Active when the group has no fixed instance number yet. Without the restore, a group set to
    // "New" would keep the number resolved for its first repetition, and later repetitions would
    // land in that same instance.
    const TPrefillValueGuard instanceGuard(group, &TAltinnDefVifRefXml::SetPrefillInstance, group.PrefillInstance(),
                                           group.GetPrefillInstance() < 1);
    const bool rows = group.PrefillEndless() > 0 || group.PrefillStaticCount() > 0;
    const TPrefillValueGuard rowGuard(group, &TAltinnDefVifRefXml::SetPrefillRow, group.PrefillRow(), rows);
    const TAltinnDataXmlObject* owner = data.DataOwner();
    // The 1-based position of this group at its owner; a group without an owner counts as the
    // first.
    const int repetition = owner ? owner->GetGroupIndex(&data) + 1 : 1;
    if (rows)
        group.SetPrefillRow(repetition);
    else if (group.PrefillRow() == kVifRowAutomatic)
        group.SetPrefillRow(0);

    int instance = group.GetPrefillInstance();
    const int perInstance = group.PrefillStaticCount();
    // Static rows fill one instance before going on to the next. With 3 rows per instance,
    // repetition 3 gives instance (3+2)/3 = 1 and row 3, while repetition 4 gives instance (4+2)/3
    // = 2 and row 3%3+1 = 1. ResolveInstance then creates instance 2 if needed, and repetitions 5
    // and 6 find it there.
    if (instance == kVifInstanceAll && perInstance > 0) {
        instance = (repetition + perInstance - 1) / perInstance;
        group.SetPrefillRow((repetition - 1) % perInstance + 1);
    }
    instance = ResolveInstance(group.GetPrefillForm(), instance);
    // Stored before the children are visited, because they read their target from the definition.
    // A group that inherits its instance is left without a number of its own.
    if (!group.PrefillInstanceInherited())
        group.SetPrefillInstance(instance);

    // Child groups are matched by name and fields by Orid. Data with no counterpart in the
    // definition is skipped without a message.
    for (int i = 0; i < data.GetChildCount(); ++i) {
        if (auto* childGroup = dynamic_cast<const TAltinnDataGroupXml*>(data.GetChild(i))) {
            if (TAltinnDefGroupXml* target = group.FindGroupByName(childGroup->GetName(), false))
                ApplyGroup(*childGroup, *target);
        } else if (auto* childField = dynamic_cast<const TAltinnDataFieldXml*>(data.GetChild(i))) {
            if (TAltinnDefFieldXml* target = group.FindFieldByOrid(childField->Orid(), false))
                ApplyField(*childField, *target);
        }
    }
}

void TAltinnPrefillManager::ApplySchema(const TAltinnDataSchemaXml& data, TAltinnDefSchemaXml& schema)
{
    // The resolved number replaces a symbolic one in the definition before the groups are applied.
    // ApplyPrefill and ApplyPrefillFile read it back afterwards to report the instance.
    schema.SetPrefillInstance(ResolveInstance(schema.GetPrefillForm(), schema.GetPrefillInstance()));
    for (int i = 0; i < data.GroupCount(); ++i) {
        TAltinnDataGroupXml* group = data.Group(i);
        if (TAltinnDefGroupXml* target = schema.FindGroupByName(group->GetName(), false))
            ApplyGroup(*group, *target);
    }
}

void TAltinnPrefillManager::ApplyPrefill(const TAltinnPrefillXml& prefill, QString& form, int& instance)
{
    for (int s = 0; s < prefill.ShipmentCount(); ++s) {
        TAltinnPrefillShipmentXml* shipment = prefill.Shipment(s);
        for (int i = 0; i < shipment->SchemaCount(); ++i) {
            const TAltinnDataSchemaXml& data = shipment->Schema(i)->FormData();
            // A copy takes the instance and row numbers of this run; the loaded definitions keep theirs.
            TAltinnDefSchemaXml copy;
            copy.Assign(DefinitionSchema(data.SchemaNo()));
            ApplySchema(data, copy);
            // The first schema that yields a form name sets `form`, and the first with a positive
            // number sets `instance`. Values the caller already filled in are kept.
            if (form.isEmpty())
                form = copy.GetPrefillForm();
            if (instance <= 0)
                instance = std::max(0, copy.GetPrefillInstance());
        }
    }
}

QString TAltinnPrefillManager::PrefillPeriodMessage(const TAltinnDefSchemaXml& schema)
{
    const TAltinnDefAuthorityXml* authority = schema.GetAuthority();
    const TDateTime authorityStart = authority ? authority->PrefillPeriodStart() : 0;
    const TDateTime authorityEnd = authority ? authority->PrefillPeriodEnd() : 0;
    // The period open for prefill is where both periods overlap: the later start, the earlier end
    // (an end left at 0 is open).
    const TDateTime start = std::max(authorityStart, schema.PrefillPeriodStart());
    // An open schema end must be tested separately, since 0 would otherwise count as the earliest
    // date: schema end 0 with authority end 50 gives 50, while 40 with 50 stays 40.
    TDateTime end = schema.PrefillPeriodEnd();
    if (authorityEnd > 0 && (end <= 0 || authorityEnd < end))
        end = authorityEnd;
    QString text;
    if (start > 0 && end > 0)
        text = QStringLiteral("kun tilgjengelig mellom ") + PrefillShortDate(start) + QStringLiteral(" og ") +
               PrefillShortDate(end);
    else if (start > 0)
        text = QStringLiteral("ikke tilgjengelig før ") + PrefillShortDate(start);
    else
        text = QStringLiteral("ikke tilgjengelig etter ") + PrefillShortDate(end);
    return QStringLiteral("Prefilldata er ") + text + QLatin1Char('!');
}

// The checks run from cheap to costly: enabled, period, download, status. Exceptions are shown and
// give false; a failed download or a status other than found or not found gives false without a
// message from here.
bool TAltinnPrefillManager::FetchAndApplyPrefill(int schemaNo, QString& form, int& instance)
{
    try {
        const TAltinnDefSchemaXml& schema = DefinitionSchema(schemaNo);
        const TAltinnDefAuthorityXml* authority = schema.GetAuthority();
        if ((authority && !authority->PrefillEnabled()) || !schema.PrefillEnabled())
            throw EAltinnPrefillException(QStringLiteral("Prefilldata er ikke tilgjengelig i denne versjonen!"));
        if (!schema.IsInPrefillPeriod(vn::NowDateTime()))
            throw EAltinnPrefillException(PrefillPeriodMessage(schema));
        std::unique_ptr<TAltinnPrefillXml> prefill = CreatePrefillDocument(schema);
        if (!m_manager.DownloadPrefill(*prefill, schemaNo))
            return false;
        if (prefill->Status() == psNotFound) {
            ShowWarning(QStringLiteral("Det ble ikke funnet prefilldata for denne klienten"));
            return false;
        }
        if (prefill->Status() != psDataFound)
            return false;
        // Everything that can fail on the answer is settled before the user's forms are touched.
        for (int s = 0; s < prefill->ShipmentCount(); ++s) {
            // Called for its exception alone: an unknown schema number in any shipment stops the
            // run here.
            for (int i = 0; i < prefill->Shipment(s)->SchemaCount(); ++i)
                DefinitionSchema(prefill->Shipment(s)->Schema(i)->FormData().SchemaNo());
        }
        m_manager.SavePrefillArchive(*prefill, false);
        // Deleting and filling share one stage, so if applying fails the old forms remain too. The
        // delete comes first so that the new instances can take the freed numbers, starting again
        // from 1 when all are deleted.
        ApplyStaged([&] {
            DeletePrefillForms(schema);
            ApplyPrefill(*prefill, form, instance);
        });
        return !form.isEmpty() && instance > 0;
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

// Applies a single schema from a file, without the enabled and period checks and without
// archiving.
bool TAltinnPrefillManager::ApplyPrefillFile(const QString& fileName, QString& form, int& instance)
{
    try {
        TAltinnDataSchemaXml data;
        data.LoadFromFile(fileName);
        const TAltinnDefSchemaXml& schema = DefinitionSchema(data.SchemaNo());
        // ApplySchema writes instance and row numbers into the definition it is given, so it works
        // on this copy and the loaded definition stays unchanged for the next run.
        TAltinnDefSchemaXml copy;
        copy.Assign(schema);
        ApplyStaged([&] {
            DeletePrefillForms(schema);
            ApplySchema(data, copy);
        });
        // Set only after the replay, so a failure leaves the caller's values alone. Unlike
        // ApplyPrefill, this overwrites whatever they held.
        form = copy.GetPrefillForm();
        instance = std::max(0, copy.GetPrefillInstance());
        return !form.isEmpty() && instance > 0;
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

QString TAltinnPrefillManager::GetUserSsn() const
{
    return m_manager.GetUserSsn();
}

// The entry points report caught exceptions here and then return false, so an override should not
// throw: the exception would escape from their catch blocks.
void TAltinnPrefillManager::ShowError(const QString& text)
{
    ShowMsg(TZOLMessageKind::Error, 0, text);
}

void TAltinnPrefillManager::ShowWarning(const QString& text)
{
    ShowMsg(TZOLMessageKind::Warning, 0, text);
}
