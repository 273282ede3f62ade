#pragma once

#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QWidget>

namespace tessark::dialogs {

// The addresses and names the about box shows, kept in one place.
struct AboutInfo {
    QString developer1, developer2, pluginAuthor, thanked; // mail addresses
    QString site, editorSite, editorGameSite, communitySite; // web addresses
    QString channels, server;
};
const AboutInfo& aboutInfo();

// A label that shows its link in blue and opens it on a click.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& objectName, const QString& text, const QUrl& target, QWidget* parent);
    QUrl target() const { return m_target; }
signals:
    void linkClicked(const QUrl& target);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QUrl m_target;
};

// "Tessark v2.0 w/plugin support for GTKRadiant": credits, links and the disclaimer.
class AboutBox : public QWidget {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    static constexpr int kWidth = 7980, kHeight = 5370;

    QPushButton* okButton; // "OK"

signals:
    void linkClicked(const QUrl& target);
    void okClicked();
};

} // namespace tessark::dialogs
