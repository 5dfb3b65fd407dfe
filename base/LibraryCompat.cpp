#include "base/LibraryCompat.h"

#include <glib.h>

#include <string>

const char* UserStateFolder() {
    static const std::string folder = [] {
        const char* set = g_getenv("XDG_STATE_HOME");
        if (set != nullptr && g_path_is_absolute(set)) return std::string(set);
        gchar* path = g_build_filename(g_get_home_dir(), ".local", "state", nullptr);
        std::string built = path;
        g_free(path);
        return built;
    }();
    return folder.c_str();
}
