#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The pseudo-terminal that stands in for the serial line, linked where
// irdump looks for the port. The link goes when the PtyLink ends, and also
// when a fault (SIGSEGV, SIGABRT, ...) ends the program on the spot. irsim keeps the slave side
// open itself, so that it can undo what a closed port leaves behind, and watches the slave's device
// node to learn when other programs open and close it.
class PtyLink {
 public:
  // Null with `error` set when the pty cannot be made or `link` exists. The
  // folders above `link` are made when missing.
  static std::unique_ptr<PtyLink> Create(const std::filesystem::path& link, std::string& error);
  ~PtyLink();
  PtyLink(const PtyLink&) = delete;
  PtyLink& operator=(const PtyLink&) = delete;

  int master() const { return master_; }
  int events() const { return events_; }
  const std::string& device() const { return device_; }

  // Opens (true) and closes (false) of the slave by other programs, in order.
  std::vector<bool> ReadPortEvents();
  // After the last program closed the port: drop what it did not read, and
  // clear the exclusive mode it may have set (on a pty that outlives the
  // close and would refuse its next open).
  void ForgetListener();
  // Throws away whatever was written to the port from the other side; true
  // when the other side flushed its input meanwhile (the master reads in
  // packet mode, which reports such a flush).
  bool DrainInput();

 private:
  PtyLink() = default;

  int master_ = -1;
  int slave_ = -1;
  int events_ = -1;
  std::string device_;
  std::string link_;
};
