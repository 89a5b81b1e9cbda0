#pragma once

class launch_info;

// What the graph zoomers need of the main window: the launch being edited, whether one is
// loaded, the telegram pass after an edit and the cursor status. The main window registers
// itself; tests register their own.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    virtual launch_info* editedLaunch() = 0;
    virtual bool noLaunch() = 0;
    virtual void makeTelegramms() = 0;
    virtual void updateStatus(double y, double x, int type) = 0;

    static EditorHost* current();
    static void setCurrent(EditorHost* host);
};
