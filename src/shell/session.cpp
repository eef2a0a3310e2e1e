#include "shell/session.h"
