// A database library with the factory but without the stand-in's identity
// export, as the terminal maker's library is: the tool must not take it for
// the stand-in. It hands out no object; the loader's tests never ask it for
// one.
#include "db/velmodb.h"

extern "C" __attribute__((visibility("default"))) Database* CreateVelmoDB() { return nullptr; }
