#pragma once

#include "common/RecordingDialogs.h"
#include "System/Base/modelview/MvValueNodes.h"
#include "System/Base/ui/MvView.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// A window with a view on a small model, as the editors build it from code:
//   base: name "Ola", count (integer 0, undefined), amount (decimal 0, undefined), date (none),
//         flag (false), answer "JA", a/name "A", b/name "B"
// Messages go to `dialogs`. `other` is a plain edit the focus can move to.
struct MvForm
{
    TModelManager manager;
    vntest::RecordingDialogs dialogs;
    QWidget window;
    QLineEdit* other;
    TView* view;

    MvForm() : other(new QLineEdit(&window)), view(new TView(&window))
    {
        auto root = std::make_unique<TMd>(QStringLiteral("base"));
        root->AddNew<TStrMd>(QStringLiteral("name"), QStringLiteral("Ola"));
        root->AddNew<TIntMd>(QStringLiteral("count"));
        root->AddNew<TFloatMd>(QStringLiteral("amount"));
        root->AddNew<TDateMd>(QStringLiteral("date"));
        root->AddNew<TBoolMd>(QStringLiteral("flag"));
        root->AddNew<TStrMd>(QStringLiteral("answer"), QStringLiteral("JA"));
        root->AddNew<TMd>(QStringLiteral("a"))->AddNew<TStrMd>(QStringLiteral("name"), QStringLiteral("A"));
        root->AddNew<TMd>(QStringLiteral("b"))->AddNew<TStrMd>(QStringLiteral("name"), QStringLiteral("B"));
        manager.SetRootModel(std::move(root));
        manager.SetChanged(false);
        new QVBoxLayout(&window);
        window.layout()->addWidget(other);
        view->SetModelManager(&manager);
        view->SetBaseAddress(QStringLiteral("base"));
        SetMessageDialogs(&dialogs);
    }
    ~MvForm() { SetMessageDialogs(nullptr); }

    // A control made from code: placed on the window, then given its address, with which it
    // finds the view.
    template <class T>
    T* Add(const QString& address)
    {
        auto* control = new T(&window);
        window.layout()->addWidget(control);
        control->SetAddress(address);
        return control;
    }

    // Shows and activates the window, so that focus changes reach the controls.
    bool Show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    template <class T>
    T& Md(const QString& path)
    {
        return dynamic_cast<T&>(*manager.FindByPath(QStringLiteral("base/") + path));
    }
};
