#pragma once

#include "HostInterface.h"

#include <optional>
#include <string>

namespace tessark::host {

// What the editor answers the plug-in. Texts are kept as given on the command line (the
// system's 8-bit encoding), as the editor hands out its own texts.
struct EditorSettings {
    std::string gameExe;
    std::string toolsPath; // ends with "/"
    std::string basePath;
    std::optional<std::string> mapName; // none: no map open
    bool refuseAppTable = false;
};

// The editor's functions read these settings; they must outlive the plug-in.
void setEditorSettings(EditorSettings* settings);

// Writes the editor's entries into the function table the plug-in handed out.
void fillFuncTable(QERFuncTable& table);

// The plug-in's message boxes: one line, answered with OK at once.
int showMessageBox(QERNativeWindow owner, const char* text, const char* caption, uint32_t style);

} // namespace tessark::host
