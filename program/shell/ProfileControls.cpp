/*
 * Builds the profile choice, the hint below it and the profile menu, and fills them from one
 * ProfileView. Each show() replaces the names in both the box and the menu. A pick from the box,
 * the menu or the hint's link leaves as chosen() with the plain name, while the fixed menu entries
 * leave as triggered(). Nothing is applied here: the tick and the selected entry follow the next
 * view.
 */
#include "shell/ProfileControls.h"

#include "dialogs/Twips.h"

#include <QActionGroup>

namespace tessark::shell {

using dialogs::twRect;

ProfileControls::ProfileControls(QWidget* panel, int left, int top, int width)
    : QObject(panel)
{
    constexpr int kLabelWidth = 555, kRowHeight = 285;
    m_label = new QLabel(QStringLiteral("&Profile"), panel);
    m_label->setObjectName(QStringLiteral("profileLabel"));
    m_label->setGeometry(twRect(left, top, kLabelWidth, kRowHeight));
    m_choice = new QComboBox(panel);
    m_choice->setObjectName(QStringLiteral("profileChoice"));
    m_choice->setGeometry(twRect(left + kLabelWidth, top, width - kLabelWidth, kRowHeight));
    m_choice->setToolTip(QStringLiteral("Applies a whole build setting: the stages, their options, the "
                                        "pauses and the bot file"));
    m_label->setBuddy(m_choice);
    m_hint = new QLabel(panel);
    m_hint->setObjectName(QStringLiteral("profileHint"));
    m_hint->setGeometry(twRect(left, top + kRowHeight + 15, width, 195));
    m_hint->setTextFormat(Qt::RichText);
    m_hint->hide();

    m_menu = new QMenu(QStringLiteral("Pro&file"), panel);
    m_menu->setObjectName(QStringLiteral("profileMenu"));
    m_entries = new QActionGroup(this);
    m_entries->setExclusive(true);
    // Added before the fixed entries, so that show() can insert the profiles in front of it and
    // keep them at the top.
    m_listEnd = m_menu->addSeparator();
    const std::pair<ProfileAction, const char*> entries[] = {
        { ProfileAction::SaveAs, "Save as Profile…" },
        { ProfileAction::Rename, "Rename Profile…" },
        { ProfileAction::Delete, "Delete Profile" },
        { ProfileAction::RestoreShipped, "Restore Shipped Profiles" },
    };
    for (auto [which, text] : entries) {
        QAction* a = m_actions[std::size_t(which)] = m_menu->addAction(QString::fromUtf8(text));
        connect(a, &QAction::triggered, this, [this, which] { emit triggered(which); });
    }
    m_actions[std::size_t(ProfileAction::SaveAs)]->setObjectName(QStringLiteral("saveProfile"));
    m_actions[std::size_t(ProfileAction::Rename)]->setObjectName(QStringLiteral("renameProfile"));
    m_actions[std::size_t(ProfileAction::Delete)]->setObjectName(QStringLiteral("deleteProfile"));
    m_actions[std::size_t(ProfileAction::RestoreShipped)]->setObjectName(QStringLiteral("restoreProfiles"));

    connect(m_choice, &QComboBox::activated, this, [this](int index) {
        // Entry 0 is kOwnSetting, which names no profile and so has nothing to apply.
        if (!m_showing && index > 0)
            emit chosen(m_choice->itemText(index));
    });
    connect(m_hint, &QLabel::linkActivated, this, [this](const QString& name) { emit chosen(name); });
    // An empty view gives the starting state: only kOwnSetting in the box, no separator, Rename
    // and Delete disabled.
    show({});
}

// Compares the stored name, not the entry's text, in which each "&" is doubled.
QAction* ProfileControls::profileEntry(const QString& name) const
{
    for (QAction* a : m_entries->actions())
        if (a->data().toString() == name)
            return a;
    return nullptr;
}

void ProfileControls::show(const ProfileView& view)
{
    m_showing = true;
    m_choice->clear();
    m_choice->addItem(kOwnSetting);
    m_choice->addItems(view.names);
    // The names start at entry 1, after kOwnSetting: the second of three names has index 1 and
    // becomes entry 2. A name not in the list gives -1 + 1 = 0, again kOwnSetting.
    m_choice->setCurrentIndex(view.current.isEmpty() ? 0 : int(view.names.indexOf(view.current)) + 1);
    m_showing = false;

    for (QAction* a : m_entries->actions())
        delete a;
    for (const QString& name : view.names) {
        // A "&" in a user's name is shown, not taken for a shortcut.
        auto* a = new QAction(QString(name).replace(u'&', QStringLiteral("&&")), m_entries);
        a->setData(name);
        a->setCheckable(true);
        a->setChecked(name == view.current);
        m_menu->insertAction(m_listEnd, a);
        connect(a, &QAction::triggered, this, [this, name] { emit chosen(name); });
    }
    m_listEnd->setVisible(!view.names.isEmpty());
    // Only a profile of the user's own can be renamed or deleted; with a shipped one or none
    // current, both entries are grey.
    action(ProfileAction::Rename)->setEnabled(view.currentIsOwn);
    action(ProfileAction::Delete)->setEnabled(view.currentIsOwn);

    m_hint->setText(view.hintText);
    m_hint->setVisible(!view.hintName.isEmpty());
}

} // namespace tessark::shell
