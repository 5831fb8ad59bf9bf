#include "tests/plugin_editor/EditorHarness.h"
