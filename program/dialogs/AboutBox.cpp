/*
 * Builds the about window: a drawn logo, credits, links, a disclaimer and an OK button at fixed
 * twip positions. The addresses come from one shared record, so a link's text and its target are
 * made from the same string. A left click on a link travels as a signal from the label to the box,
 * which sends it on unchanged. Neither of them opens the link or closes the window; that is left
 * to whoever connects to the box's signals.
 */
#include "dialogs/AboutBox.h"

#include "dialogs/Twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace tessark::dialogs {

// The record is built on the first call and lives until the program ends, so callers may keep the
// reference.
const AboutInfo& aboutInfo()
{
    // Placeholders of this project; whoever ships Tessark puts its own addresses here.
    static const AboutInfo info {
        QStringLiteral("developers@tessark.example"),
        QStringLiteral("maintainers@tessark.example"),
        QStringLiteral("plugin@tessark.example"),
        QStringLiteral("thanks@tessark.example"),
        QStringLiteral("https://tessark.example/"),
        QStringLiteral("https://tessark.example/editor"),
        QStringLiteral("https://tessark.example/editor/quake3"),
        QStringLiteral("https://tessark.example/community"),
        QStringLiteral("#tessark and #tessark-maps"),
        QStringLiteral("irc.tessark.example"),
    };
    return info;
}

LinkLabel::LinkLabel(const QString& objectName, const QString& text, const QUrl& target, QWidget* parent)
    : QLabel(text, parent)
    , m_target(target)
{
    setObjectName(objectName);
    setStyleSheet(QStringLiteral("color: blue;"));
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that got the press, even when the pointer has left it
    // since. The rect() test lets the user drop a click by dragging off the label before letting
    // go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit linkClicked(m_target);
}

namespace {

// Drawn in a fixed square of 256 by 256 pixels; the label scales it to its own size.
QPixmap logo()
{
    QPixmap pixmap(256, 256);
    pixmap.fill(QColor(0x20, 0x18, 0x14));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xf2, 0xc1, 0x4e), 18));
    p.drawLine(48, 64, 208, 64);
    p.drawLine(128, 64, 128, 200);
    p.setPen(QPen(QColor(0x8a, 0x1c, 0x12), 6));
    p.drawRect(28, 28, 200, 200);
    QFont f = p.font();
    f.setPixelSize(28);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0xf2, 0xc1, 0x4e));
    // Drawn last, so that the letters lie over the frame: the text band runs from y 204 to 244 and
    // the frame's lower edge is at 28 + 200 = 228.
    p.drawText(QRect(0, 204, 256, 40), Qt::AlignCenter, QStringLiteral("TESSARK"));
    return pixmap;
}

} // namespace

AboutBox::AboutBox(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Tessark v2.0 w/plugin support for GTKRadiant"));
    // 5370 - 375 leaves about 4995 twips of height. The lowest child, the third disclaimer line,
    // ends at 4620 + 255 = 4875, so a line added below it needs a taller window.
    setFixedSize(tw(kWidth), tw(kHeight) - tw(375));
    const AboutInfo& info = aboutInfo();

    auto plain
        = [this](const char* name, const QString& text, QRect geometry, Qt::Alignment align = Qt::AlignLeft) {
              auto* l = new QLabel(text, this);
              l->setObjectName(QString::fromLatin1(name));
              l->setGeometry(geometry);
              l->setAlignment(align | Qt::AlignVCenter);
              return l;
          };
    // The box owns the label and passes its signal straight on as its own, so one connection to
    // the box serves the links and the logo alike.
    auto link
        = [this](const char* name, const QString& text, const QUrl& target, int left, int top, int width) {
              auto* l = new LinkLabel(QString::fromLatin1(name), text, target, this);
              l->setGeometry(twRect(left, top, width, 255));
              connect(l, &LinkLabel::linkClicked, this, &AboutBox::linkClicked);
              return l;
          };
    const auto mail = [](const QString& a) { return QUrl(QStringLiteral("mailto:") + a); };

    auto* image = new LinkLabel(QStringLiteral("logo"), QString(), QUrl(info.site), this);
    // Takes away the blue that the LinkLabel constructor sets for text links.
    image->setStyleSheet(QString());
    image->setPixmap(logo());
    image->setScaledContents(true);
    // A square, because setScaledContents() stretches the pixmap to the label without keeping its
    // proportions.
    image->setGeometry(twRect(240, 240, 3900, 3900));
    connect(image, &LinkLabel::linkClicked, this, &AboutBox::linkClicked);

    plain("developedBy", QStringLiteral("Developed By:"), twRect(4200, 120, 3615, 255));
    link("developer1", info.developer1, mail(info.developer1), 4560, 360, 3300);
    link("developer2", info.developer2, mail(info.developer2), 4560, 600, 3300);
    plain("pluginBy", QStringLiteral("Q3Radiant Plugin DLL By:"), twRect(4200, 960, 3615, 255));
    link("pluginAuthor", info.pluginAuthor, mail(info.pluginAuthor), 4440, 1200, 3400);
    plain("thanksTo", QStringLiteral("Special Thanks to:"), twRect(4200, 1560, 3615, 255));
    link("thanked", info.thanked, mail(info.thanked), 4560, 1800, 3300);
    plain("moreInfo", QStringLiteral("For more info on Quake editing please visit:"),
        twRect(4200, 2040, 3700, 255));
    link("editorSite", info.editorSite, QUrl(info.editorSite), 4560, 2280, 3300);
    link("editorGameSite", info.editorGameSite, QUrl(info.editorGameSite), 4560, 2520, 3300);
    link("communitySite", info.communitySite, QUrl(info.communitySite), 4560, 2760, 3300);
    plain("ircIntro", QStringLiteral("Or visit the staff on IRC in:"), twRect(4200, 3120, 3615, 255),
        Qt::AlignHCenter);
    plain("ircChannels", info.channels, twRect(4200, 3360, 3615, 255), Qt::AlignHCenter);
    plain("ircOn", QStringLiteral("on:"), twRect(4200, 3600, 3615, 255), Qt::AlignHCenter);
    plain("ircServer", info.server, twRect(4200, 3840, 3615, 255), Qt::AlignHCenter);
    plain("disclaimer1", QStringLiteral("This program is not endorsed or supported"),
        twRect(240, 4200, 3900, 255), Qt::AlignHCenter);
    plain("disclaimer2", QStringLiteral("by id software™ the creators of"), twRect(240, 4410, 3900, 255),
        Qt::AlignHCenter);
    plain("disclaimer3", QStringLiteral("Quake3 Arena©"), twRect(240, 4620, 3900, 255), Qt::AlignHCenter);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(twRect(4920, 4320, 2175, 495));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &AboutBox::okClicked);
}

} // namespace tessark::dialogs
