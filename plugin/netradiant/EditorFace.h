#pragma once

#include "CompileListener.h"
#include "EditorConsole.h"

#include <string>

class QWidget;

namespace tessark::netradiant {

// The plug-in core in NetRadiant-custom: the editor's services handed to the core as the
// classic editor's function table and BSP front-end table, the compiler listener behind the
// start- and stop-listening entries, message boxes through the editor's own, a leak of the open
// map shown with the editor's own pointfile command. One exists while the editor holds the module.
class EditorFace : private LeakView {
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
    // With a profile, the build runs with that profile's setting.
    void buildMap(const char* profile = nullptr);
    std::string openMap() override;
    bool showPointfile(const std::string& pointfile) override;

    QWidget* m_mainWindow = nullptr;
    EditorListenConsole m_console { *this };
    host::CompileListener m_listener;
};

} // namespace tessark::netradiant
