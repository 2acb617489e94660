#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// Data that other parts of the program attach to a word-processor document: each attribute has an
// id and a stream of its own in the document's entry, and the registry makes the attribute object
// for each id it finds when a document is read.

VN_DECLARE_EXCEPTION(EWordProcessorAttributeError, Exception);

class IWordProcessorAttribute
{
public:
    virtual ~IWordProcessorAttribute() = default;
    virtual QString GetId() const = 0;
    virtual void LoadFromStream(const QByteArray& data) = 0;
    // None stands for an empty stream.
    virtual std::optional<QByteArray> SaveToStream() const = 0;
};

class IWordProcessorAttributeCreator
{
public:
    virtual ~IWordProcessorAttributeCreator() = default;
    virtual std::shared_ptr<IWordProcessorAttribute> CreateAttribute(const QString& id) = 0;
};

struct TRegCreator
{
    QString Id;
    std::shared_ptr<IWordProcessorAttributeCreator> Creator;
};

// The program's one registry; creating a second raises.
class TWordProcessorAttributeFactory
{
public:
    TWordProcessorAttributeFactory();
    ~TWordProcessorAttributeFactory();
    TWordProcessorAttributeFactory(const TWordProcessorAttributeFactory&) = delete;
    TWordProcessorAttributeFactory& operator=(const TWordProcessorAttributeFactory&) = delete;

    std::vector<TRegCreator> Creators;
};

TWordProcessorAttributeFactory& GetFactory();
// Frees the registry with its registrations (program end and tests).
void FreeWordProcessorAttributeFactory();
// Raises "TWordProcessorAttributeFactory.RegisterCreator: Id "<id>" already registred." for an id
// registered before.
void RegisterCreator(const QString& id, std::shared_ptr<IWordProcessorAttributeCreator> creator);
// Nothing when the id is not registered; the registry is not made for it.
void UnregisterCreator(const QString& id);
// The first registration of the id (letter case counts); index -1 and no creator when none.
void FindCreator(const QString& id, int& index, std::shared_ptr<IWordProcessorAttributeCreator>& creator);
// None for an id no creator is registered under.
std::shared_ptr<IWordProcessorAttribute> CreateAttribute(const QString& id);

// The page watermark the rich-text view draws behind the text; an empty text draws none.
class TWPWatermark
{
public:
    TWPWatermark();

    QString Text;
    int OffsetX = 0;
    int OffsetY = 0;
    int Lighten = 27;
    QFont Font;
    QColor FontColor;
    // Tenths of a degree.
    int Orientation = 550;

    // The font colour with red, green and blue each raised by Lighten, within 0 ... 255.
    QColor GetWatermarkColor() const;
};
