/*
 * Turns an attribute id into an attribute object by way of one shared list of id and creator
 * pairs. The list lives in a registry object that the first registration or lookup builds, and
 * whose constructor and destructor set and clear the static pointer to it. Registering and
 * creating both go through FindCreator, so they agree on what counts as a known id. The watermark
 * is independent of the registry and works out its drawing colour from its own fields.
 */
#include "docgen/WpAttributes.h"

namespace {

TWordProcessorAttributeFactory*& WpFactoryInstance()
{
    static TWordProcessorAttributeFactory* instance = nullptr;
    return instance;
}

int WpLightened(int component, int lighten)
{
    return qBound(0, component + lighten, 255);
}

} // namespace

TWordProcessorAttributeFactory::TWordProcessorAttributeFactory()
{
    if (WpFactoryInstance())
        throw EWordProcessorAttributeError(
            QStringLiteral("TWordProcessorAttributeFactory.Create: Should not be called twice."));
    WpFactoryInstance() = this;
}

TWordProcessorAttributeFactory::~TWordProcessorAttributeFactory()
{
    // Clearing the pointer lets a later GetFactory build a new, empty registry instead of handing
    // out a freed one.
    if (WpFactoryInstance() == this)
        WpFactoryInstance() = nullptr;
}

TWordProcessorAttributeFactory& GetFactory()
{
    if (!WpFactoryInstance())
        new TWordProcessorAttributeFactory; // registers itself; freed by FreeWordProcessorAttributeFactory
    return *WpFactoryInstance();
}

void FreeWordProcessorAttributeFactory()
{
    delete WpFactoryInstance();
}

void RegisterCreator(const QString& id, std::shared_ptr<IWordProcessorAttributeCreator> creator)
{
    int index = -1;
    std::shared_ptr<IWordProcessorAttributeCreator> existing;
    FindCreator(id, index, existing);
    // The index is tested rather than the creator, so an id registered with a null creator still
    // counts as taken.
    if (index >= 0)
        throw EWordProcessorAttributeError(
            QStringLiteral("TWordProcessorAttributeFactory.RegisterCreator: Id \"%1\" already registred.").arg(id));
    GetFactory().Creators.push_back({id, std::move(creator)});
}

void UnregisterCreator(const QString& id)
{
    if (!WpFactoryInstance())
        return;
    auto& creators = WpFactoryInstance()->Creators;
    for (auto it = creators.begin(); it != creators.end(); ++it) {
        if (it->Id == id) {
            // Erasing invalidates the iterator, so the loop must end here; RegisterCreator keeps
            // ids unique, so one match is enough.
            creators.erase(it);
            return;
        }
    }
}

void FindCreator(const QString& id, int& index, std::shared_ptr<IWordProcessorAttributeCreator>& creator)
{
    index = -1;
    creator.reset();
    const auto& creators = GetFactory().Creators;
    for (size_t i = 0; i < creators.size(); ++i) {
        if (creators[i].Id == id) {
            index = int(i);
            creator = creators[i].Creator;
            return;
        }
    }
}

std::shared_ptr<IWordProcessorAttribute> CreateAttribute(const QString& id)
{
    int index = -1;
    std::shared_ptr<IWordProcessorAttributeCreator> creator;
    FindCreator(id, index, creator);
    return creator ? creator->CreateAttribute(id) : nullptr;
}

TWPWatermark::TWPWatermark()
    : Font(QStringLiteral("Arial"))
    , FontColor(221, 221, 221)
{
    Font.setPointSize(120);
    Font.setBold(true);
}

QColor TWPWatermark::GetWatermarkColor() const
{
    // With the defaults each channel becomes 221 + 27 = 248. A channel of 240 would give 267 and
    // is held at 255; a negative Lighten darkens, down to 0.
    return QColor(WpLightened(FontColor.red(), Lighten), WpLightened(FontColor.green(), Lighten),
                  WpLightened(FontColor.blue(), Lighten));
}
