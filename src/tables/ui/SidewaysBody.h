#pragma once

#include <QScrollArea>

// The body of a window whose panes stand side by side: Content takes the body's width, or its own
// least width where the window is narrower, and the body then scrolls sideways; never up and
// down, since the panes scroll their rows together with a bar of their own.
inline QScrollArea* MakeSidewaysBody(QWidget* content, QWidget* parent)
{
    auto* body = new QScrollArea(parent);
    body->setObjectName(QStringLiteral("Body"));
    body->setFrameShape(QFrame::NoFrame);
    body->setWidgetResizable(true);
    body->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body->setWidget(content);
    return body;
}
