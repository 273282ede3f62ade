#pragma once

#include "CompileListener.h"
#include "EditorConsole.h"

#include "iundo.h"

#include <optional>

class QWidget;

namespace tessark::netradiant {

// Edits the editor makes to its map, as its undo system reports them: the module's only sign
// of changes not yet saved.
class ChangeTracker : public UndoTracker {
public:
    void clear() override;
    void begin() override;
    void undo() override;
    void redo() override;

    // Wall-clock time of the last edit since the map was loaded, if any.
    std::optional<long long> changedAt();

private:
    EditLog m_log;
};

// The plug-in core in NetRadiant-custom: the editor's services handed to the core as the
// classic editor's function table and BSP front-end table, the compiler listener behind the
// start- and stop-listening entries, message boxes through the editor's own. One exists while
// the editor holds the module.
class EditorFace {
public:
    EditorFace();
    ~EditorFace();
    EditorFace(const EditorFace&) = delete;
    EditorFace& operator=(const EditorFace&) = delete;

    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    QWidget* mainWindow() const { return m_mainWindow; }

    // One of the module's commands.
    void dispatch(const char* command);

    host::CompileListener& listener() { return m_listener; }

private:
    void buildMap();

    QWidget* m_mainWindow = nullptr;
    EditorListenConsole m_console;
    host::CompileListener m_listener;
    ChangeTracker m_changes;
};

} // namespace tessark::netradiant
