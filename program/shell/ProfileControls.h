#pragma once

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QStringList>

#include <array>

namespace tessark::shell {

// The entries of the Build menu's "Profile" menu after its list of profiles.
enum class ProfileAction { SaveAs, Rename, Delete, RestoreShipped };

// What the profile controls show: the profiles offered, the one the setting is (none: a setting
// of the user's own), and a hint that proposes one.
struct ProfileView {
    QStringList names;
    QString current; // empty: none of them
    bool currentIsOwn = false; // the user's own, which may be renamed and deleted
    QString hintName; // the profile the hint's link applies; empty: no hint
    QString hintText; // rich text, its link naming hintName
};

// The main window's "Profile" choice with its hint, and the Build menu's "Profile" menu. They
// show a ProfileView and tell what the user picked; what a pick does is the program's.
class ProfileControls : public QObject {
    Q_OBJECT
public:
    // The choice and the hint go onto `panel` at the given place (twips); the menu belongs to it.
    ProfileControls(QWidget* panel, int left, int top, int width);

    QLabel* label() const { return m_label; } // "Profile"
    QComboBox* choice() const { return m_choice; }
    QLabel* hint() const { return m_hint; }
    QMenu* menu() const { return m_menu; }
    QAction* action(ProfileAction action) const { return m_actions[std::size_t(action)]; }
    // The menu's entry that applies the named profile; nullptr when not listed.
    QAction* profileEntry(const QString& name) const;

    void show(const ProfileView& view);

    // The first entry of the choice: the setting is none of the profiles.
    static inline const QString kOwnSetting = QStringLiteral("Current setting");

signals:
    void chosen(const QString& name);
    void triggered(tessark::shell::ProfileAction action);

private:
    QLabel* m_label;
    QComboBox* m_choice;
    QLabel* m_hint;
    QMenu* m_menu;
    QActionGroup* m_entries;
    QAction* m_listEnd; // the separator after the profiles
    std::array<QAction*, 4> m_actions;
    bool m_showing = false;
};

} // namespace tessark::shell
