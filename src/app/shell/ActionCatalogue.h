// Tessarine — the main window's commands: name, menu, shortcut, check group and tag of each.
#pragma once

#include <QString>
#include <vector>

namespace tess {

// Tags with a meaning for the command-state rules.
constexpr int kTagAlwaysAvailable = 111; // stays enabled while the window is locked
constexpr int kTagValueHolder = 100;     // only holds a value for a toolbar item

struct ActionDefinition {
    const char* name;     // objectName of the action
    const char* category; // menu it belongs to: "File", "Watermark", ..., empty for none
    const char* caption;  // design-time caption; an identifier is made readable at start
    const char* hint;     // empty for none
    const char* shortcut; // portable key text ("Ctrl+O"), empty for none
    int group = 0;        // radio group (0: none)
    bool autoCheck = false;
    bool checked = false; // ticked at design time
    int tag = 0;
    bool header = false; // a menu header (holds a submenu)
};

// Every command of the main window, by menu, in menu order.
const std::vector<ActionDefinition>& MainActionDefinitions();

// The definition of an action by name, or nullptr.
const ActionDefinition* FindActionDefinition(const QString& name);

} // namespace tess
