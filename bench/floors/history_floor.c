/* The floor of `cx40215-cli history NAME`: what printing a record must do at
 * the least. It reads the record whole, splits each line at its commas
 * (quoted fields kept whole, "" one quote) and prints the line history prints
 * of it, through one buffered stream: its number, time, user@computer, address, option,
 * checksum, outcome and reason, gathered in a buffer written a megabyte at a time.
 *   cx_floor_history RECORD */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char buffer[1 << 20];
static size_t used;

static void flush_out(void) {
  for (size_t done = 0; done < used;) {
    const ssize_t n = write(1, buffer + done, used - done);
    if (n <= 0) exit(1);
    done += (size_t)n;
  }
  used = 0;
}

static void put(const char* text, size_t n) {
  if (used + n > sizeof buffer) flush_out();
  memcpy(buffer + used, text, n);
  used += n;
}

static void put_text(const char* text) { put(text, strlen(text)); }

enum { Fields = 12 };

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  FILE* in = fopen(argv[1], "rb");
  if (!in) return 1;
  fseek(in, 0, SEEK_END);
  const long size = ftell(in);
  fseek(in, 0, SEEK_SET);
  char* text = malloc((size_t)size + 1);
  if (!text || fread(text, 1, (size_t)size, in) != (size_t)size) return 1;
  fclose(in);
  char* field[Fields];
  size_t length[Fields];
  long pos = 0;
  if (size >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) pos = 3;
  int header = 1;
  long number = 0;
  while (pos < size) {
    int n = 0;
    char* out = text + pos;  /* fields are unquoted in place */
    field[0] = out;
    int quoted = 0;
    for (; pos < size; ++pos) {
      const char ch = text[pos];
      if (quoted) {
        if (ch == '"' && pos + 1 < size && text[pos + 1] == '"') *out++ = '"', ++pos;
        else if (ch == '"') quoted = 0;
        else *out++ = ch;
      } else if (ch == '"') {
        quoted = 1;
      } else if (ch == ',' || ch == '\r' || ch == '\n') {
        if (n < Fields) length[n] = (size_t)(out - field[n]);
        if (ch != ',') break;
        if (++n < Fields) field[n] = out = text + pos + 1;
      } else {
        *out++ = ch;
      }
    }
    while (pos < size && (text[pos] == '\r' || text[pos] == '\n')) ++pos;
    if (header) {
      header = 0;
      continue;
    }
    if (n + 1 < Fields) continue;
    char counted[24];
    put(counted, (size_t)snprintf(counted, sizeof counted, "%ld  ", ++number));
    put(field[0], length[0]);
    put_text("  ");
    put(field[1], length[1]);
    put("@", 1);
    put(field[2], length[2]);
    put_text("  ");
    put(field[4], length[4]);
    put_text("  option ");
    put(field[5], length[5]);
    put_text(field[6][0] == '0' ? "  " : ", read back  ");
    put(field[7], length[7]);
    put_text("  ");
    put(field[10], length[10]);
    if (length[11]) {
      put_text(": ");
      put(field[11], length[11]);
    }
    put("\n", 1);
  }
  flush_out();
  free(text);
  return 0;
}
