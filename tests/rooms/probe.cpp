// Built with the include path of one room's library and one header named at
// build time: it compiles only when the room may use that header's room.
#include VARNOTH_PROBE_HEADER

int VarnothProbe() { return 0; }
