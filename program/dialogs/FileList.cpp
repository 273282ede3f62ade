/*
 * Shows the files of one folder that match a pattern and reports the user's pick with
 * fileClicked(). The rows are a sorted vector, which lets the lookups halve it. A new folder or
 * pattern ends in refresh(), which asks the platform listing for what changed since the last one
 * and, where it can, touches only the rows that differ, so that the selection survives. While code
 * changes the rows or the selection here, m_byCode keeps fileClicked() silent.
 */
#include "dialogs/FileList.h"

#include <QAbstractListModel>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace tessark::dialogs {

using platform::FileChange;
using platform::inListOrder;
using platform::ListedFile;

// The rows of a FileList: its files' names, held once and in the list's order.
class FileRows : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const std::vector<ListedFile>& files() const { return m_files; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_files.size());
    }
    // The view asks for every row's index at each layout: without the base's checks through
    // rowCount() and columnCount().
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override
    {
        return !parent.isValid() && column == 0 && row >= 0 && std::size_t(row) < m_files.size()
            ? createIndex(row, 0)
            : QModelIndex();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount()
            || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return m_files[std::size_t(index.row())].name;
    }

    void fill(std::vector<ListedFile> files)
    {
        beginResetModel();
        m_files = std::move(files);
        endResetModel();
    }
    // The row must be the file's sorted place, since nothing sorts afterwards and the searches
    // rely on the order. The begin and end calls let the view move its current row along.
    void insert(int row, const ListedFile& file)
    {
        beginInsertRows({}, row, row);
        m_files.insert(m_files.begin() + row, file);
        endInsertRows();
    }
    void remove(int row)
    {
        beginRemoveRows({}, row, row);
        m_files.erase(m_files.begin() + row);
        endRemoveRows();
    }

private:
    std::vector<ListedFile> m_files;
};

namespace {

// A refresh that finds more changed rows than this fills the list again instead.
constexpr std::size_t kMostRowChanges = 64;

} // namespace

FileList::FileList(const QString& objectName, QWidget* parent)
    : RowListView(parent)
    , m_rows(new FileRows(this))
{
    setObjectName(objectName);
    setModel(m_rows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(
        selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
            // A row made current without being selected (the list taking the focus) is no pick.
            if (!m_byCode && current.isValid() && selectionModel()->isSelected(current))
                emit fileClicked();
        });
    // currentRowChanged() stays silent for a click on the row that is already current, so clicks
    // are reported here too.
    connect(this, &QListView::clicked, this, [this] {
        if (!m_byCode)
            emit fileClicked();
    });
}

Status FileList::setPath(const QString& folder)
{
    return setPathAndPattern(folder, m_pattern);
}

void FileList::setPattern(const QString& pattern, platform::Look look)
{
    m_pattern = pattern;
    refresh(look);
}

Status FileList::setPathAndPattern(const QString& folder, const QString& pattern)
{
    // Checked before anything is stored: on failure the old folder, pattern and rows stay.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return Failed { QStringLiteral("the folder \"%1\" does not exist").arg(folder) };
    m_path = folder;
    m_pattern = pattern;
    refresh();
    return {};
}

void FileList::refresh(platform::Look look)
{
    // m_generation belongs to the folder and pattern last shown. For another folder or pattern it
    // means nothing, so 0 is passed instead.
    const bool sameRows = m_path == m_shownPath && m_pattern == m_shownPattern;
    platform::ListingUpdate update = m_path.isEmpty()
        ? platform::ListingUpdate()
        : platform::listingSince(m_path, m_pattern, sameRows ? m_generation : 0, kMostRowChanges, look);
    // Removing the selected row makes the view select a neighbour, and that signal would otherwise
    // pass for the user's pick.
    m_byCode = true;
    if (update.whole)
        showWhole(std::move(update.files));
    else
        applyChanges(update.changes);
    m_byCode = false;
    m_generation = update.generation;
    m_shownPath = m_path;
    m_shownPattern = m_pattern;
}

void FileList::showWhole(std::vector<ListedFile> now)
{
    const auto sameFile = [](const ListedFile& a, const ListedFile& b) { return a.sameFile(b); };
    // An unchanged folder leaves the list and its selection as they are.
    const std::vector<ListedFile>& shown = m_rows->files();
    if (std::equal(now.begin(), now.end(), shown.begin(), shown.end(), sameFile))
        return;
    if (updateRows(now))
        return;
    const ListedFile* current = selectedFile();
    // A copy, because fill() replaces the vector that selectedFile() points into, and the model
    // reset drops the selection.
    const std::optional<ListedFile> selected = current ? std::optional(*current) : std::nullopt;
    m_rows->fill(std::move(now));
    setCurrentRow(selected ? rowOf(*selected) : -1);
}

// A few files came or went: only their rows change, and the selection stays where it was.
bool FileList::updateRows(const std::vector<ListedFile>& now)
{
    struct Change {
        int row;
        const ListedFile* added; // nullptr: the row goes
    };
    std::vector<Change> changes;
    const std::vector<ListedFile>& shown = m_rows->files();
    const ListedFile* selected = selectedFile();
    bool selectedGoes = false;
    std::size_t i = 0, j = 0;
    int row = 0;
    // Walks both sorted lists side by side. With a, b, d shown and a, c, d now: a matches, b sorts
    // before c and is removed at row 1, c is added at row 1, and d matches. Each row number takes
    // the changes before it into account, so they must be applied in this order.
    while (i < shown.size() || j < now.size()) {
        // Gives up before the model has been touched, so that showWhole() can still fill it
        // afresh.
        if (changes.size() > kMostRowChanges)
            return false;
        if (i < shown.size() && j < now.size() && shown[i].sameFile(now[j])) {
            ++i, ++j, ++row;
        } else if (j == now.size() || (i < shown.size() && inListOrder(shown[i], now[j]))) {
            changes.push_back({ row, nullptr });
            // Comparing addresses works because both point into the model's vector, which does not
            // change until the loop below.
            selectedGoes = selectedGoes || &shown[i] == selected;
            ++i;
        } else {
            changes.push_back({ row++, &now[j++] });
        }
    }
    for (const Change& c : changes) {
        if (c.added)
            m_rows->insert(c.row, *c.added);
        else
            m_rows->remove(c.row);
    }
    // As after a refill: no file is selected when the selected one went.
    if (selectedGoes)
        setCurrentRow(-1);
    return true;
}

// The changes since the rows were last brought up to date, each found by halving the rows.
void FileList::applyChanges(const std::vector<FileChange>& changes)
{
    const ListedFile* current = selectedFile();
    const std::optional<ListedFile> selected = current ? std::optional(*current) : std::nullopt;
    bool selectedGoes = false;
    // A file removed and made again between two refreshes keeps its row: only the last change
    // of each name counts.
    for (auto c = changes.rbegin(); c != changes.rend(); ++c) {
        const auto sameFile = [&](const FileChange& later) { return later.file.sameFile(c->file); };
        // The range from rbegin() to c holds the changes newer than c. For a file removed and made
        // again, its coming is handled first and finds it listed, and the older removal is then
        // skipped.
        if (std::any_of(changes.rbegin(), c, sameFile))
            continue;
        const std::vector<ListedFile>& shown = m_rows->files();
        // Gives the file's row if it is listed, else the place where inserting it keeps the order.
        // Searched anew for each change, because the ones before it move the rows.
        const auto at = std::lower_bound(shown.begin(), shown.end(), c->file, inListOrder);
        const int row = int(at - shown.begin());
        const bool listed = at != shown.end() && at->sameFile(c->file);
        if (c->came && !listed) {
            m_rows->insert(row, c->file);
        } else if (!c->came && listed) {
            selectedGoes = selectedGoes || (selected && c->file.sameFile(*selected));
            m_rows->remove(row);
        }
    }
    if (selectedGoes)
        setCurrentRow(-1);
}

int FileList::count() const
{
    return m_rows->rowCount();
}

QString FileList::text(int row) const
{
    return row >= 0 && row < count() ? m_rows->files()[std::size_t(row)].name : QString();
}

// A row outside the list, such as -1, clears both the current row and the selection. m_byCode is
// not raised here but by refresh() and setFileName(), through which the calls come.
void FileList::setCurrentRow(int row)
{
    const QModelIndex index = m_rows->index(row);
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clear();
}

int FileList::rowOf(const QString& name) const
{
    // The names are in the list's order, so the search halves the rows each step.
    const ListedFile probe { name, name.toLower(), {} };
    const std::vector<ListedFile>& shown = m_rows->files();
    const auto it = std::lower_bound(shown.begin(), shown.end(), probe, inListOrder);
    // The search may stop at a different name, so the exact name is compared, case included.
    return it != shown.end() && it->name == name ? int(it - shown.begin()) : -1;
}

int FileList::rowOf(const ListedFile& file) const
{
    const std::vector<ListedFile>& shown = m_rows->files();
    const auto it = std::lower_bound(shown.begin(), shown.end(), file, inListOrder);
    return it != shown.end() && it->sameFile(file) ? int(it - shown.begin()) : -1;
}

// The current row alone is not enough, since a list that takes the focus can have one that is not
// selected. The pointer is good until the rows next change.
const ListedFile* FileList::selectedFile() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) && current.row() < count()
        ? &m_rows->files()[std::size_t(current.row())]
        : nullptr;
}

QString FileList::fileName() const
{
    const ListedFile* selected = selectedFile();
    return selected ? selected->name : QString();
}

bool FileList::fileNameDecodes() const
{
    const ListedFile* selected = selectedFile();
    return !selected || selected->undecoded.isEmpty();
}

Status FileList::setFileName(const QString& name)
{
    const QFileInfo info(name);
    // A bare name is looked up in the folder shown. "/maps/a.bsp" first moves the list to "/maps"
    // and then looks for "a.bsp"; if that is not listed, the list stays in the new folder.
    if (name.contains(QLatin1Char('/')))
        if (Status moved = setPath(info.absolutePath()); !moved.ok())
            return moved;
    const int row = rowOf(info.fileName());
    if (row < 0)
        return Failed { QStringLiteral("the file \"%1\" is not in the list").arg(name) };
    // Raised only after setPath(), whose refresh() lowers it again at its end.
    m_byCode = true;
    setCurrentRow(row);
    scrollTo(m_rows->index(row));
    m_byCode = false;
    return {};
}

} // namespace tessark::dialogs
