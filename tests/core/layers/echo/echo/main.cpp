// The echo helper links the echo exchange alone: the exchange passes, the locks do not.
#include "core/system/Icmp_Socket.h"
#include "core/system/File_Lock.h"
