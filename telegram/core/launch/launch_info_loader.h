#pragma once

// Reads the files of one launch into a launch_info. Each operation returns true when its step
// failed.
class launch_info_loader {
public:
    virtual ~launch_info_loader() = default;
    virtual bool load_info() = 0;
    virtual bool load_crd() = 0;
    virtual bool load_tu() = 0;
    virtual bool load_sp2() = 0;
};
