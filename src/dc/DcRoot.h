#pragma once

#include "framework/ProtoInfoDoc.h"
#include "framework/SeRoot.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class TDuzoForm;
class TDuzoModelManager;
struct TDuzoFormData;

// Root requests to the main window: the root's modified state changed.
constexpr std::uint16_t kRootRequestModified = 5218;

// The forms-engine layer of a document root. The root's forms are instances in the engine, which
// addresses them by the root's id; the root owns the engine root (through the model manager of its
// storage unit) and the form documents the monitors show, and lists its forms in the document
// overview.
class TDcRoot : public TSeRoot
{
public:
    TDcRoot();
    ~TDcRoot() override;

    // The base, then request 5218 to the main window.
    void SetModified(bool value) override;
    // The Se entries, then the form-data XML entry when the settings ask for it.
    void CollectStorageEntries(IStorageWriteManager* collector) override;
    int DocumentIdOf(TProtoEngine* document) override;
    int VlmIdOf(TProtoEngine* document) override;

    // The overview's entries of the root: with file information a file entry and the forms one
    // level down, then every form instance (case children under their parent), then the
    // children's own entries.
    virtual void AddInformationDocuments(TInfoDocList& list, bool withFileInformation, int level);
    // A new form document of the form instance; the product's root makes its own kind.
    virtual std::unique_ptr<TDuzoForm> CreateFormDocument(int rootId, const TDuzoFormData& form, int instance);
    virtual bool DeleteForm(const QString& formId, int instance);
    // The number of entries in the form instance's "QCaseChildList"; 0 without the form or list.
    virtual int CaseChildList(const QString& formId, int instance);
    // Entry `index` of that list.
    virtual bool CaseChildInfo(const QString& formId, int instance, int& childInstance, QString& childFormId,
                               int index);
    virtual bool VlmIdOfForm(const QString& formId, int instance, int& id);
    virtual bool DocumentIdOfForm(const QString& formId, int instance, int& id);
    // Every form instance of the root without a VLM id takes the id of the VLM name it holds.
    virtual void ResetVlmIds();

    // Report data of "DC" addresses from this root's engine root; other kinds go to the base.
    bool HandlesAddressKind(const QString& kind) override;
    int ValueType(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                  const TZolAddressRef& address) override;
    bool ValueAsBoolean(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                        const TZolAddressRef& address) override;
    int ValueAsInteger(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                       const TZolAddressRef& address) override;
    double ValueAsFloat(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                        const TZolAddressRef& address) override;
    QString ValueAsString(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                          const TZolAddressRef& address) override;
    double ValueAsDateTime(TLoopIteratorStack* iterators, TProviderDefaultList* defaults,
                           const TZolAddressRef& address) override;
    bool AnythingIn(TLoopIteratorStack* iterators, TProviderDefaultList* defaults, bool setCounts,
                    const TZolAddressRef& address) override;
    std::shared_ptr<IZolAddressIterator> GetLoopIterator(TLoopIteratorStack* iterators,
                                                         TProviderDefaultList* defaults,
                                                         const TZolAddressRef& address) override;

    // The engine root's model manager; nullptr when the application does not use the forms engine.
    std::shared_ptr<TDuzoModelManager> ModelManager();
    // Where older documents' form data is unpacked: temp folder, application code, root id, ".$$$".
    QString TempFileName() const;
    // The child form document of the form id (exact comparison) and instance.
    TDuzoForm* FindFormDocument(const QString& formId, int instance);
    // That document, or a new one added as a child; raises "072052" without a form record.
    TDuzoForm* FormDocument(const TDuzoFormData* form, int instance);
    // The first form instance whose "QDocumentID" ("QVLMID") is the id; its value path.
    bool FindByDocumentId(int id, TValuePath& path);
    bool FindByVlmId(int id, TValuePath& path);
    // Request 5118 to the main window: the code with a group record of this root holding the value.
    std::intptr_t PostRootRequest(std::uint16_t code, std::int32_t value);

private:
    bool FindByAttribute(const QString& attribute, int id, TValuePath& path);
};

// The overview's entry of a document file.
class TFileInfoDoc : public TProtoInfoDoc
{
public:
    TFileInfoDoc(TProtoRoot* root, int level);
    // 1 the file name, 3 message 10323 with the root id.
    QString Text(int column) override;
    // 3 when the root is modified, else 2.
    int State() override;
    int LineCount() override;
    QString Line(int index) override;
    bool ActionEnabled(int) override { return true; }
    // 0, 2, 3 and 4: the application's commands 5212, 5213, 5214 and 5216 for the root.
    void Execute(int action) override;
};

// The overview's entry of one forms-engine form instance.
class TDcDocumentInfoDoc : public TProtoInfoDoc
{
public:
    TDcDocumentInfoDoc(TProtoRoot* root, bool isCaseChild, bool isCaseParent, int level, int instance,
                       const QString& formId);

    const QString& FormId() const { return m_formId; }
    int Instance() const { return m_instance; }
    bool IsCaseParent() const { return m_isCaseParent; }
    bool IsCaseChild() const { return m_isCaseChild; }

    QString Text(int column) override;
    // 6 for a case parent, else 4; one more while the form instance has unsaved changes.
    int State() override;
    int LineCount() override;
    QString Line(int index) override;
    bool ActionEnabled(int action) override;
    void Execute(int action) override;
    // Posts command 5210 for the form instance.
    void Open() override;
    bool Belongs(TProtoGroup* document) override;
    bool CanOpenNow() const { return true; }
    // Sends command 5210 at once.
    void OpenNow();

private:
    std::intptr_t FormRecord() const;
    bool FormExists() const;

    QString m_formId;
    int m_instance;
    bool m_isCaseParent;
    bool m_isCaseChild;
};
