/*
 * Keeps one program-wide list of column handlers and finds the one for a control by asking each in
 * order of registration, so a specific handler must be registered before a more general one.
 */
#include "System/Base/ui/EndlessColumnHandlers.h"

#include <QPainter>

TRegisteredEndlessColumnHandlers& TRegisteredEndlessColumnHandlers::Instance()
{
    static TRegisteredEndlessColumnHandlers handlers;
    return handlers;
}

void TRegisteredEndlessColumnHandlers::Register(std::shared_ptr<IEndlessColumnHandler> handler)
{
    // A null handler is dropped here, which lets Find call every entry unchecked.
    if (handler)
        m_handlers.push_back(std::move(handler));
}

std::shared_ptr<IEndlessColumnHandler> TRegisteredEndlessColumnHandlers::Find(const QWidget* control) const
{
    if (!control)
        return nullptr;
    for (const auto& handler : m_handlers) {
        if (handler->CanHandle(control))
            return handler;
    }
    return nullptr;
}

void SetCellFont(QPainter& painter, const QFont& font)
{
    if (painter.font() != font)
        painter.setFont(font);
}
