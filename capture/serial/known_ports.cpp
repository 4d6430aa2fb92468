#include "capture/serial/known_ports.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace serial {

namespace {

// A name as its text before the number that ends it, and that number.
std::tuple<std::string, unsigned long long, std::string> SortKey(const std::string& name) {
  size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  const std::string number = name.substr(digits);
  // Too many digits for a number: they sort as text.
  if (number.empty() || number.size() > 18) return {name, 0, name};
  return {name.substr(0, digits), std::stoull(number), name};
}

}  // namespace

std::string KnownPortsText(std::vector<KnownPort> ports) {
  if (ports.empty()) return "there is no serial port";
  std::sort(ports.begin(), ports.end(), [](const KnownPort& a, const KnownPort& b) {
    return SortKey(a.name) < SortKey(b.name);
  });
  std::string text = "the ports there are: ";
  for (size_t i = 0; i < ports.size(); ++i) {
    if (i > 0) text += ", ";
    text += ports[i].name + " (" + ports[i].device + ")";
  }
  return text;
}

}  // namespace serial
