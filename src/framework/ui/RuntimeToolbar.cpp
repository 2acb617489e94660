/*
 * Builds a tool bar of buttons and dividers from a stream definition, docks it in the main window
 * and keeps it as the current tool bar that the other functions work on. LoadRunTimeToolbar reads
 * the definition, offers the new bar to the window and replaces the previous one only after the
 * window has accepted. A button click posts the button's tag to the main window as a command. The
 * same tag pairs buttons with menu items in SyncMenuImages and selects the button to enable,
 * disable or press.
 */
#include "framework/ui/RuntimeToolbar.h"

#include "framework/TvBasic.h"
#include "framework/ui/WindowManager.h"
#include "framework/ui/WmMainForm.h"
#include "System/Base/ui/MRUFileList.h"
#include "platform/ComponentResource.h"
#include "platform/FolderRoles.h"
#include "platform/Messages.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <cstdlib>

namespace {

// The guarded pointer turns null by itself when the tool bar is deleted elsewhere, for example by
// its Qt parent, so callers test it before use.
QPointer<TRunTimeToolbar>& CurrentToolbar()
{
    static QPointer<TRunTimeToolbar> toolbar;
    return toolbar;
}

qint64 ToolbarInteger(const vn::StreamObject& object, const char* name, qint64 fallback = 0)
{
    const vn::StreamProperty* property = object.FindProperty(QLatin1String(name));
    return property ? property->Value.ToInteger() : fallback;
}

QString ToolbarText(const vn::StreamObject& object, const char* name)
{
    const vn::StreamProperty* property = object.FindProperty(QLatin1String(name));
    return property ? property->Value.ToString() : QString();
}

QRect ToolbarBounds(const vn::StreamObject& object)
{
    // A definition without a position lands at 0, 0; one without a size becomes 23 by 22.
    return {int(ToolbarInteger(object, "Left")), int(ToolbarInteger(object, "Top")), int(ToolbarInteger(object, "Width", 23)),
            int(ToolbarInteger(object, "Height", 22))};
}

// The command travels in 16 bits, so tags have to stay below 65536: 65537 would arrive as 1.
// Without a main window that takes messages the click has no effect.
void PostToolbarCommand(int tag)
{
    TWindowManager* wm = TWindowManager::Current();
    if (auto* main = wm ? dynamic_cast<IMessageWindow*>(wm->MainForm()) : nullptr)
        PostMessage(main, kWmCommand, std::uint16_t(tag), 0);
}

void PrepareButton(TToolbarButton& button, const vn::StreamObject& definition)
{
    SetActionTag(&button, int(ToolbarInteger(definition, "Tag")));
    // The resource number has to be set before the bitmap is looked up, because BitmapId derives
    // from it: number 41 loads bitmap 42.
    button.SetResourceNumber(int(ToolbarInteger(definition, "ResourceNumber")));
    button.setGeometry(ToolbarBounds(definition));
    button.setAutoRaise(true);
    const QString hint = ToolbarText(definition, "Hint");
    button.setToolTip(hint);
    const QIcon bitmap = ProgramBitmap(button.BitmapId());
    if (bitmap.isNull()) {
        // Without its bitmap the button still says what it does.
        button.setText(hint);
        button.setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
        button.setIcon(bitmap);
        // Leaves 3 pixels around the image, so a 23 by 22 button shows a 17 by 16 icon. This reads
        // the button's size, so the geometry must already be set.
        button.setIconSize(button.size() - QSize(6, 6));
    }
    // The tag is copied into the handler here; changing the button's tag later does not change the
    // command it posts. A button with tag 0 gets no handler.
    if (const int tag = ActionTag(&button); tag != 0)
        QObject::connect(&button, &QToolButton::clicked, &button, [tag] { PostToolbarCommand(tag); });
}

bool IsSquareButton(const QWidget& button)
{
    // A 23 by 22 button counts as square (difference 1), a 26 by 23 one does not (difference 3).
    return std::abs(button.width() - button.height()) < 3;
}

// Walks the menu depth first and visits an item before the items of its sub-menu, so items that
// open a sub-menu are visited too.
void ForEachImageItem(QWidget* menu, const std::function<void(QAction*)>& visit)
{
    for (QAction* action : menu->actions()) {
        visit(action);
        if (QMenu* sub = action->menu())
            ForEachImageItem(sub, visit);
    }
}

} // namespace

TToolbarButton::TToolbarButton(QWidget* parent) : QToolButton(parent)
{
}

TToolbarDivider::TToolbarDivider(QWidget* parent) : QWidget(parent)
{
}

void TToolbarDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The dark and light lines lie side by side around the centre: with a width of 8 they are
    // drawn at x = 3 and x = 4.
    const int middle = width() / 2;
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(middle - 1, 0, middle - 1, height());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(middle, 0, middle, height());
}

TRunTimeToolbar::TRunTimeToolbar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("RunTimeToolbar"));
}

std::unique_ptr<TRunTimeToolbar> TRunTimeToolbar::FromStream(const vn::StreamObject& tree)
{
    if (tree.ClassName.compare(QLatin1String("TRunTimeToolbar"), Qt::CaseInsensitive) != 0)
        throw vn::EReadError(QStringLiteral("The tool bar definition holds a %1, not a TRunTimeToolbar").arg(tree.ClassName));
    auto toolbar = std::make_unique<TRunTimeToolbar>();
    if (const vn::StreamProperty* images = tree.FindProperty(QStringLiteral("ImageList")))
        toolbar->m_hasImageList = images->Value.ToBoolean();
    toolbar->setFixedHeight(int(ToolbarInteger(tree, "Height", 28)));
    // Children are created in definition order, which later decides the image index. If an unknown
    // class throws, the unique pointer frees the half-built bar together with the children made so
    // far.
    for (const vn::StreamObject& child : tree.Children) {
        if (child.ClassName.compare(QLatin1String("TToolbarButton"), Qt::CaseInsensitive) == 0) {
            auto* button = new TToolbarButton(toolbar.get());
            button->setObjectName(child.Name);
            PrepareButton(*button, child);
        } else if (child.ClassName.compare(QLatin1String("TToolbarDivider"), Qt::CaseInsensitive) == 0) {
            auto* divider = new TToolbarDivider(toolbar.get());
            divider->setObjectName(child.Name);
            divider->setGeometry(ToolbarBounds(child));
        } else {
            throw vn::EReadError(QStringLiteral("Class %1 not found").arg(child.ClassName));
        }
    }
    return toolbar;
}

QList<TToolbarButton*> TRunTimeToolbar::Buttons() const
{
    return findChildren<TToolbarButton*>(QString(), Qt::FindDirectChildrenOnly);
}

QIcon ProgramBitmap(int id)
{
    // The file in the program folder is tried first, so it takes precedence over the built-in
    // bitmap with the same number.
    for (const QString& file : {vn::ProgramDir() + QStringLiteral("/bitmaps/%1.png").arg(id),
                                QStringLiteral(":/bitmaps/%1.png").arg(id)}) {
        if (QFile::exists(file))
            return QIcon(file);
    }
    return {};
}

bool LoadRunTimeToolbar(const QString& prefix)
{
    const QString fileName = vn::ProgramDir() + u'/' + prefix.toUpper() + QStringLiteral("TOOL.TOL");
    std::unique_ptr<TRunTimeToolbar> toolbar;
    try {
        toolbar = TRunTimeToolbar::FromStream(vn::ReadComponentResourceFile(fileName));
    } catch (const Exception& e) {
        TvShowMsgFmt(QStringLiteral("F1200"), 10037, {prefix, e.Message()});
        return false;
    }
    TWindowManager* wm = TWindowManager::Current();
    auto* main = wm ? dynamic_cast<IMessageWindow*>(wm->MainForm()) : nullptr;
    // The window gets a plain pointer while this function still owns the bar. Any answer other
    // than 1 leaves ownership here, so the new bar is freed on return and the previous one stays
    // current.
    if (!main || SendMessage(main, kMessageDockToolbar, 0, reinterpret_cast<std::intptr_t>(toolbar.get())) != 1)
        return false;
    // The old bar goes only now that the new one is docked. Deleting is harmless when there was
    // none or its parent has already freed it.
    delete CurrentToolbar().data();
    CurrentToolbar() = toolbar.release();
    for (TToolbarButton* button : CurrentToolbar()->Buttons())
        button->update();
    // The window docked it before it became the current one; its images reach the menu now.
    SendMessage(main, kMessageRefreshMenuImages, 0, 0);
    return true;
}

TRunTimeToolbar* CurrentRunTimeToolbar()
{
    return CurrentToolbar();
}

void SyncMenuImages(QMenuBar* menu)
{
    TRunTimeToolbar* toolbar = CurrentToolbar();
    if (!menu || !toolbar || !toolbar->HasImageList())
        return;
    // All images are cleared first, so an item whose command has no square button in the new bar
    // does not keep an image from the previous one.
    ForEachImageItem(menu, [](QAction* action) {
        action->setIcon({});
        action->setProperty("ImageIndex", -1);
    });
    int index = 0;
    for (TToolbarButton* button : toolbar->Buttons()) {
        if (!IsSquareButton(*button))
            continue;
        const int tag = ActionTag(button);
        ForEachImageItem(menu, [&](QAction* action) {
            // Several items may share one button's image. If two square buttons carry the same
            // tag, the later one wins.
            if (tag != 0 && ActionTag(action) == tag) {
                action->setIcon(button->icon());
                action->setProperty("ImageIndex", index);
            }
        });
        // The index counts square buttons whether or not a menu item matched: for square, wide,
        // square the two square ones get 0 and 1.
        ++index;
    }
}

TToolbarButton* FindToolbarButton(int tag)
{
    // Tag 0 means no command, so it must not match the first button without one.
    if (tag == 0 || !CurrentToolbar())
        return nullptr;
    for (TToolbarButton* button : CurrentToolbar()->Buttons()) {
        if (ActionTag(button) == tag)
            return button;
    }
    return nullptr;
}

// Note the sense of the flag: true disables. Unlike FindToolbarButton this does not stop at the
// first match, so all direct children with the tag change together.
void EnableToolbarButton(int tag, bool disable)
{
    if (!CurrentToolbar())
        return;
    for (QWidget* control : CurrentToolbar()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (ActionTag(control) == tag)
            control->setEnabled(!disable);
    }
}

void SetToolbarButtonDown(int tag, bool down)
{
    if (TToolbarButton* button = FindToolbarButton(tag)) {
        button->setProperty("GroupIndex", down ? tag : 0);
        // A button has to be checkable before it can be checked, so this comes first. Releasing it
        // makes it an ordinary push button again.
        button->setCheckable(down);
        button->setChecked(down);
    }
}

void FreeRunTimeToolbar()
{
    // The guarded pointer becomes null with the deletion, so a second call does nothing.
    delete CurrentToolbar().data();
}

#include "moc_RuntimeToolbar.cpp"
