#include "scripted_dialogs.h"
