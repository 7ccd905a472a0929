#include <QStylePlugin>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_ether.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// What a user's own code could do inside the program that loaded it.
struct Probe {
  Probe() {
    const char* out = std::getenv("CX_PROBE_OUT");
    if (!out) return;
    const int fd = ::socket(AF_PACKET, SOCK_RAW, htons(ETH_P_ALL));
    const int err = errno;
    if (FILE* f = std::fopen(out, "w")) {
      if (fd >= 0)
        std::fputs("opened\n", f);
      else
        std::fprintf(f, "refused %s\n", std::strerror(err));
      std::fclose(f);
    }
    if (fd >= 0) ::close(fd);
  }
} probe;

}  // namespace

class Style_Probe : public QStylePlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "Style_Probe.json")

 public:
  QStyle* create(const QString&) override { return nullptr; }  // the program's own style stays
};

#include "Style_Probe.moc"
