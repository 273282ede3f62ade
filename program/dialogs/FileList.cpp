/*
 * Lists the names of one folder's files that match a pattern and keeps the user's selection
 * through refreshes. Changes of folder or pattern end in refresh(), which compares a new listing
 * with m_shown and then either edits single rows through updateRows() or refills the model.
 * m_shown and the model must hold the same names in the same order, because rowOf() searches the
 * one to find rows of the other. While m_byCode is set, selection changes do not emit fileClicked.
 */
#include "FileList.h"

#include "Failure.h"

#include <QFileInfo>

#include <algorithm>

namespace tessark::dialogs {

using platform::inListOrder;
using platform::ListedFile;

FileList::FileList(const QString& objectName, QWidget* parent)
    : QListView(parent)
    , m_model(new QStringListModel(this))
{
    setObjectName(objectName);
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line of text a row: the view need not measure ten thousand of them.
    setUniformItemSizes(true);
    // setModel() gave the view this selection model, so the connection has to come after it.
    connect(
        selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
            if (!m_byCode && current.isValid())
                emit fileClicked();
        });
    // A click on the row that is already current moves nothing and is reported only from here. A
    // click on another row is reported by both connections, so receivers must bear a repeat.
    connect(this, &QListView::clicked, this, [this] {
        if (!m_byCode)
            emit fileClicked();
    });
}

void FileList::setPath(const QString& folder)
{
    setPathAndPattern(folder, m_pattern);
}

void FileList::setPattern(const QString& pattern)
{
    m_pattern = pattern;
    refresh();
}

void FileList::setPathAndPattern(const QString& folder, const QString& pattern)
{
    // Checked before anything is stored, so a failure leaves folder, pattern and rows as they
    // were.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw Failure(QStringLiteral("the folder \"%1\" does not exist").arg(folder));
    m_path = folder;
    m_pattern = pattern;
    refresh();
}

void FileList::refresh()
{
    // Until a folder is set the listing is empty, so setPattern() can be called first.
    std::vector<ListedFile> now
        = m_path.isEmpty() ? std::vector<ListedFile>() : platform::matchingFiles(m_path, m_pattern);
    const auto sameName = [](const ListedFile& a, const ListedFile& b) { return a.name == b.name; };
    // An unchanged folder leaves the list and its selection as they are.
    if (std::equal(now.begin(), now.end(), m_shown.begin(), m_shown.end(), sameName))
        return;
    m_byCode = true;
    if (!updateRows(now)) {
        // The name is read before setStringList() resets the model and its selection. m_shown is
        // replaced before rowOf(), which searches it.
        const QString selected = fileName();
        QStringList names;
        names.reserve(qsizetype(now.size()));
        for (const ListedFile& e : now)
            names << e.name;
        m_model->setStringList(names);
        m_shown = std::move(now);
        setCurrentRow(selected.isEmpty() ? -1 : rowOf(selected));
    } else {
        m_shown = std::move(now);
    }
    m_byCode = false;
}

// A few files came or went: only their rows change, and the selection stays where it was.
bool FileList::updateRows(const std::vector<ListedFile>& now)
{
    constexpr std::size_t kMostRowChanges = 64;
    struct Change {
        int row;
        // Points into `now`, which refresh() moves from only after this method has returned.
        const QString* added; // nullptr: the row goes
    };
    std::vector<Change> changes;
    const QString selected = fileName();
    bool selectedGoes = false;
    std::size_t i = 0, j = 0;
    int row = 0;
    while (i < m_shown.size() || j < now.size()) {
        // With over 64 changes and names still to compare, a refill takes over; the model is
        // untouched so far.
        if (changes.size() > kMostRowChanges)
            return false;
        if (i < m_shown.size() && j < now.size() && m_shown[i].name == now[j].name) {
            ++i, ++j, ++row;
        } else if (j == now.size() || (i < m_shown.size() && inListOrder(m_shown[i], now[j]))) {
            changes.push_back({ row, nullptr });
            selectedGoes = selectedGoes || m_shown[i].name == selected;
            ++i;
        } else {
            changes.push_back({ row++, &now[j++].name });
        }
    }
    for (const Change& c : changes) {
        if (c.added) {
            m_model->insertRows(c.row, 1);
            m_model->setData(m_model->index(c.row), *c.added);
        } else {
            m_model->removeRows(c.row, 1);
        }
    }
    // As after a refill: no file is selected when the selected one went.
    if (selectedGoes)
        setCurrentRow(-1);
    return true;
}

int FileList::count() const
{
    return m_model->rowCount();
}

QString FileList::text(int row) const
{
    return m_model->index(row).data().toString();
}

// An out-of-range row clears the selection. m_byCode is left to the caller: without it, selecting
// a different row emits fileClicked.
void FileList::setCurrentRow(int row)
{
    const QModelIndex index = m_model->index(row);
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clear();
}

int FileList::rowOf(const QString& name) const
{
    // The names are in the list's order, so the search halves the rows each step.
    const ListedFile probe { name, name.toLower() };
    const auto it = std::lower_bound(m_shown.begin(), m_shown.end(), probe, inListOrder);
    // The search gives the place where the name would stand, so the exact comparison decides; a
    // name differing only in case gives -1.
    return it != m_shown.end() && it->name == name ? int(it - m_shown.begin()) : -1;
}

QString FileList::fileName() const
{
    const QModelIndex current = currentIndex();
    // A row can be current without being selected, so both are asked.
    return current.isValid() && selectionModel()->isSelected(current) ? current.data().toString() : QString();
}

void FileList::setFileName(const QString& name)
{
    const QFileInfo info(name);
    // "/maps/a.bsp" first moves the list to "/maps" and then looks for "a.bsp". If the file is
    // missing, the list stays in the new folder.
    if (name.contains(QLatin1Char('/')))
        setPath(info.absolutePath());
    const int row = rowOf(info.fileName());
    if (row < 0)
        throw Failure(QStringLiteral("the file \"%1\" is not in the list").arg(name));
    m_byCode = true;
    setCurrentRow(row);
    scrollTo(m_model->index(row));
    m_byCode = false;
}

} // namespace tessark::dialogs
