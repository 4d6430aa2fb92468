/*
 * Turns a learned remote into the text of an avra include file and of a C header. Each of the two
 * public functions first packs the remote with BuildKeyTables, then writes the head, the
 * constants, the token ranges and the byte tables, in that order. Both take their content from the
 * same helpers, Constants and ByteTables, so a change there reaches both files, while
 * AppendAsmTable and AppendCTable hold what differs in syntax. Nothing is written to disk here;
 * the texts are returned.
 */
#include "keys/keys_files.h"

#include <cstdio>

namespace keys {
namespace {

// Bytes per line of a table: avra's lines stay short, and an even number
// keeps a record that spans lines contiguous in flash.
constexpr size_t kBytesPerLine = 16;

// The buffer fits exactly: "0x", two digits and the terminating zero, so 10 becomes 0x0A.
std::string Hex(uint8_t byte) {
  char text[5];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// The count is widened to int before the multiplication, so the largest one, 65535, gives 2097120
// instead of wrapping at 16 bits.
std::string Microseconds(uint16_t count) { return std::to_string(count * 32); }

// The lines of the head of both files, without their comment marks.
std::vector<std::string> HeadLines(std::string_view file_name, std::string_view writer) {
  return {std::string(file_name) + ": irdump key table, format " + std::to_string(kFormatVersion) +
              ", written by " + std::string(writer),
          "A learned remote for irdump's key decoder. Durations are counts of",
          "Timer1 at 32 us; docs/ir_keys_format.md in irdump describes the format."};
}

struct Constant {
  std::string name;
  unsigned value;
};

// The caller's `key_prefix` goes before each key's symbol: a key "vol+" at place 1 becomes
// KEY_VOL_ = 1 in the include file and IR_KEY_VOL_ 1 in the header.
std::vector<Constant> Constants(const LearnedRemote& remote, std::string_view key_prefix) {
  std::vector<Constant> constants{{"IR_KEYS_FORMAT", static_cast<unsigned>(kFormatVersion)},
                                  {"IR_TOKEN_COUNT", static_cast<unsigned>(remote.tokens.size())},
                                  {"IR_KEY_COUNT", static_cast<unsigned>(remote.keys.size())},
                                  {"IR_REPEAT_GAP", remote.repeat_gap},
                                  {"IR_MARK_STRETCH", remote.mark_stretch}};
  for (size_t index = 0; index < remote.keys.size(); ++index) {
    // The value is the key's place in remote.keys, so reordering the keys renumbers the symbols
    // along with the records.
    constants.push_back({std::string(key_prefix) + KeySymbol(remote.keys[index].name),
                         static_cast<unsigned>(index)});
  }
  return constants;
}

// Token 0 with the range 9 to 30 reads "token 0: 288 to 960 us".
std::string TokenComment(const TokenRange& token, size_t index) {
  return "token " + std::to_string(index) + ": " + Microseconds(token.low) + " to " +
         Microseconds(token.high) + " us";
}

// The bytes of a record as lines of kBytesPerLine, each line ended by
// `line_end`.
std::vector<std::string> ByteLines(const TableRecord& record, std::string_view line_end) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < record.bytes.size(); ++i) {
    // A new line is started before its first byte is added, so lines.back() exists whenever it is
    // used; a record without bytes gives no lines.
    if (i % kBytesPerLine == 0) {
      lines.emplace_back();
    } else {
      lines.back() += ", ";
    }
    lines.back() += Hex(record.bytes[i]);
    // The second test closes a last line that is not full: 18 bytes make one line of 16 and one of
    // 2.
    if (i % kBytesPerLine == kBytesPerLine - 1 || i + 1 == record.bytes.size()) {
      lines.back() += line_end;
    }
  }
  return lines;
}

void AppendAsmTable(std::string& text, std::string_view label,
                    const std::vector<TableRecord>& records) {
  text += std::string(label) + ":\n";
  for (const TableRecord& record : records) {
    const std::vector<std::string> lines = ByteLines(record, "");
    for (size_t i = 0; i < lines.size(); ++i) {
      // The comment stands on the record's first line alone; continuation lines are bare bytes.
      text += "\t.db " + lines[i] + (i == 0 ? "\t; " + record.comment : "") + "\n";
    }
  }
}

void AppendCTable(std::string& text, std::string_view name,
                  const std::vector<TableRecord>& records) {
  text += "static const uint8_t " + std::string(name) + "[] PROGMEM = {\n";
  for (const TableRecord& record : records) {
    // The comma after every line, even the table's last, joins the records into one initializer; C
    // allows a trailing comma there.
    const std::vector<std::string> lines = ByteLines(record, ",");
    for (size_t i = 0; i < lines.size(); ++i) {
      text += "    " + lines[i] + (i == 0 ? " /* " + record.comment + " */" : "") + "\n";
    }
  }
  text += "};\n";
}

// The three byte tables as both files name and describe them.
struct ByteTable {
  const char* asm_label;
  const char* c_name;
  std::vector<const char*> description;
  const std::vector<TableRecord>* records;
};

// The result points into `tables` instead of copying its records, so `tables` must outlive it;
// both callers keep theirs as a local until the text is done.
std::vector<ByteTable> ByteTables(const KeyTables& tables) {
  return {{"IR_Key_Table",
           "ir_key_table",
           {"Each key: frame length, alternate frame length, repeat frame number, ignore",
            "mask number, tokens its frame begins with as the key before does, the token of",
            "every later mark (0xFF: stored with the spaces); then the rest of its frame",
            "(its spaces alone, when the marks have one token) and its alternate frame,",
            "two token indices a byte."},
           &tables.keys},
          {"IR_Repeat_Table",
           "ir_repeat_table",
           {"Each repeat frame: its length, then its token indices, two a byte."},
           &tables.repeats},
          {"IR_Mask_Table",
           "ir_mask_table",
           {"Each ignore mask: its length in bytes, then a bit for each position."},
           &tables.masks}};
}

}  // namespace

std::string KeysIncludeText(const LearnedRemote& remote, std::string_view writer) {
  // Throws for an unfit remote before any text exists, so the code below needs no checks of its
  // own.
  const KeyTables tables = BuildKeyTables(remote);
  std::string text;
  for (const std::string& line : HeadLines(kIncludeFileName, writer)) {
    text += "; " + line + "\n";
  }
  text += "\n";
  for (const Constant& constant : Constants(remote, "KEY_")) {
    text += ".equ " + constant.name + " = " + std::to_string(constant.value) + "\n";
  }
  text += "\n; The lowest and the highest count of each token, both included.\nIR_Token_Table:\n";
  for (size_t k = 0; k < remote.tokens.size(); ++k) {
    text += "\t.dw " + std::to_string(remote.tokens[k].low) + ", " +
            std::to_string(remote.tokens[k].high) + "\t; " + TokenComment(remote.tokens[k], k) +
            "\n";
  }
  for (const ByteTable& table : ByteTables(tables)) {
    for (const char* line : table.description) text += std::string("; ") + line + "\n";
    AppendAsmTable(text, table.asm_label, *table.records);
  }
  return text;
}

std::string KeysHeaderText(const LearnedRemote& remote, std::string_view writer) {
  const KeyTables tables = BuildKeyTables(remote);
  std::string text;
  const std::vector<std::string> head = HeadLines(kHeaderFileName, writer);
  for (size_t i = 0; i < head.size(); ++i) {
    // One C comment spans the whole head: its first line opens it and its last line closes it.
    text += (i == 0 ? "/* " : " * ") + head[i] + (i + 1 == head.size() ? " */\n" : "\n");
  }
  text +=
      "#ifndef IR_KEYS_H\n#define IR_KEYS_H\n\n#include <avr/pgmspace.h>\n#include <stdint.h>\n\n";
  // The constants must come before the token table, whose size is written with IR_TOKEN_COUNT.
  for (const Constant& constant : Constants(remote, "IR_KEY_")) {
    text += "#define " + constant.name + " " + std::to_string(constant.value) + "\n";
  }
  text +=
      "\n/* The lowest and the highest count of each token, both included. */\n"
      "static const uint16_t ir_token_table[IR_TOKEN_COUNT * 2] PROGMEM = {\n";
  for (size_t k = 0; k < remote.tokens.size(); ++k) {
    text += "    " + std::to_string(remote.tokens[k].low) + ", " +
            std::to_string(remote.tokens[k].high) + (k + 1 < remote.tokens.size() ? "," : "") +
            " /* " + TokenComment(remote.tokens[k], k) + " */\n";
  }
  text += "};\n";
  for (const ByteTable& table : ByteTables(tables)) {
    for (size_t i = 0; i < table.description.size(); ++i) {
      text += (i == 0 ? "/* " : " * ") + std::string(table.description[i]) +
              (i + 1 == table.description.size() ? " */\n" : "\n");
    }
    AppendCTable(text, table.c_name, *table.records);
  }
  text += "\n#endif\n";
  return text;
}

}  // namespace keys
