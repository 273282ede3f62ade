#include "FileList.h"

#include "Failure.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace tessark::dialogs {

bool matchesPattern(const QString& fileName, const QString& pattern)
{
    const auto parts = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(part.trimmed()),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(fileName).hasMatch())
            return true;
    }
    return false;
}

QStringList listFiles(const QString& folder, const QString& pattern)
{
    QStringList out;
    const auto entries = QDir(folder).entryList(QDir::Files | QDir::Readable | QDir::NoDotAndDotDot,
                                                QDir::Name | QDir::IgnoreCase);
    for (const QString& name : entries)
        if (matchesPattern(name, pattern))
            out << name;
    return out;
}

FileList::FileList(const QString& objectName, QWidget* parent)
    : QListWidget(parent)
{
    setObjectName(objectName);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_byCode && row >= 0)
            emit fileClicked();
    });
    connect(this, &QListWidget::itemClicked, this, [this] {
        if (!m_byCode)
            emit fileClicked();
    });
}

void FileList::setPath(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw Failure(QStringLiteral("the folder \"%1\" does not exist").arg(folder));
    m_path = folder;
    refresh();
}

void FileList::setPattern(const QString& pattern)
{
    m_pattern = pattern;
    refresh();
}

void FileList::refresh()
{
    const QString selected = fileName();
    m_byCode = true;
    clear();
    if (!m_path.isEmpty())
        addItems(listFiles(m_path, m_pattern));
    if (!selected.isEmpty()) {
        const auto found = findItems(selected, Qt::MatchExactly);
        if (!found.isEmpty())
            setCurrentItem(found.first());
    }
    m_byCode = false;
}

QString FileList::fileName() const
{
    const QListWidgetItem* item = currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void FileList::setFileName(const QString& name)
{
    const QFileInfo info(name);
    if (name.contains(QLatin1Char('/')))
        setPath(info.absolutePath());
    const auto found = findItems(info.fileName(), Qt::MatchExactly);
    if (found.isEmpty())
        throw Failure(QStringLiteral("the file \"%1\" is not in the list").arg(name));
    m_byCode = true;
    setCurrentItem(found.first());
    scrollToItem(found.first());
    m_byCode = false;
}

} // namespace tessark::dialogs
