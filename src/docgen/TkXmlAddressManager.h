#pragma once

#include "docgen/AutoNames.h"
#include "docgen/TkXmlAddresses.h"
#include "docgen/XmlAddress.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TZolReportExprEval;

// The special-field addresses of one generator node (or of a whole document while it is
// compiled): kept in address order, named by the node's texts. Descriptions of addresses not yet
// listed get automatic names, "_AF" and a counter.
class TTkXMLAddressManager : public ITkXmlAddressManager
{
public:
    TTkXMLAddressManager() = default;
    TTkXMLAddressManager(const TTkXMLAddressManager&) = delete;
    TTkXMLAddressManager& operator=(const TTkXMLAddressManager&) = delete;

    // The name used: an empty name becomes the next automatic one. When the name is listed the
    // given address is freed and the listed one stays.
    QString AddAddress(const QString& name, std::unique_ptr<TXMLAddress> address);
    void Clear();
    void RemoveAutoAddresses() override;
    int GetCount() const { return int(m_addresses.size()); }
    // EListError for an index outside the list.
    TXMLAddress* GetAddress(int index) const;
    int AutoCounter() const { return m_autoCounter; }
    TXMLAddress* FindByName(const QString& name) const;
    // The name of an equal listed address; empty when none.
    QString FindAddressName(const TXMLAddress& address) const;
    // FindAddressName, else the automatic name of a copy added to the list.
    QString GetAddressName(const TXMLAddress& address);
    QString DescriptionsToNames(const QString& text) override;
    // A bracketed name that names no entry stays as it is, so an unknown name is never lost.
    QString NamesToDescriptions(const QString& text) const override;
    // The same for a text as the last ReadXML found it stored: its names are first mapped to the
    // names the read gave the addresses.
    QString StoredNamesToDescriptions(const QString& text) const;
    // A report expression over the text's common addresses; none when the list holds any other
    // kind. The text is in name form.
    std::unique_ptr<TZolReportExprEval> CreateExprEval(const QString& text) const;
    void ReadXML(const vn::XmlNode& element, bool merge) override;
    void WriteXML(vn::XmlNode element) const override;
    QString MapReadName(const QString& name) const override;
    const vn::docgen::TReadRenames& ReadRenames() const { return m_readRenames; }

private:
    void Insert(std::unique_ptr<TXMLAddress> address);

    std::vector<std::unique_ptr<TXMLAddress>> m_addresses;
    int m_autoCounter = 0;
    vn::docgen::TReadRenames m_readRenames;
};

// The way back from a report expression to a field text in description form.
QString ConvertExprEvalToFieldText(const TZolReportExprEval& evaluator);

// Rewrites the addresses of field texts through a mapping event, and tells the loop kind of a
// loop reference.
class TTkXmlAddressConverter : public ITkXmlAddressMapping
{
public:
    // (loop-kind flags, the address to change in place, the format name).
    using TMapEvent = std::function<void(unsigned flags, TXMLAddress& address, QString& formatName)>;

    TMapEvent OnMap;

    ITkXmlAddressManager& AddressManager() override { return m_scratch; }
    // "TTkXmlAddressConverter.GetLoopKind: Kind not supported." for other kinds than DC and CA.
    int GetLoopKind(const QString& descriptionText) override;
    QString MapFieldTextAddresses(unsigned flags, const QString& descriptionText) override;

private:
    TTkXMLAddressManager m_scratch;
};

// Installs the address list as the one the document model creates for its nodes.
void RegisterTkXmlAddressManager();
