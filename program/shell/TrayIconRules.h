#pragma once

#include "settings/Model.h"
#include "shell/Windows.h"

#include <QObject>
#include <QSystemTrayIcon>

#include <functional>

namespace tessark::shell {

// What the tray icon reports of the mouse.
enum class TrayEvent { Move, DoubleClick, RightButtonUp };

// The frame's size and state rules and the tray: a minimized frame goes to the tray when the
// user asked for it, the icon builds on a double click and opens the build menu on a right click.
class TrayIconRules : public QObject {
    Q_OBJECT
public:
    struct Parts {
        Windows& windows;
        const settings::Model& model;
        // Whether the desktop shows tray icons.
        std::function<bool()> trayAvailable;
        // The icon's tooltip when it is shown.
        std::function<QString()> toolTip;
    };
    explicit TrayIconRules(Parts parts);

    // The frame's size or state changed.
    void frameResized();
    // The frame minimized, by the rules to the tray.
    void minimizeFrame();
    void trayMessage(TrayEvent event);
    void removeIcon();
    // nullptr until first needed.
    QSystemTrayIcon* icon() const { return m_icon; }

signals:
    // A double click on the icon: the selected map is to be built.
    void buildAsked();
    // The frame went to be minimized to the tray with no map selected.
    void noMapSelected();

private:
    void addIcon();

    Parts m_parts;
    QSystemTrayIcon* m_icon = nullptr;
    bool m_busy = false;
};

} // namespace tessark::shell
