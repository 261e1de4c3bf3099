#include "console/print.h"

#include "console/format_number.h"
#include "console/hardware.h"
#include "console/output.h"

namespace {

// The most bytes in one run of literal text or one field.
constexpr int32_t piece_limit = 256;

struct Conversion {
  bool left_adjust = false;
  char pad_char = ' ';
  int32_t width = 0;  // exact up to piece_limit; beyond it, only known to be too large
};

void write(const char* bytes, int32_t length) {
  console_write(0, bytes, length);
}

[[noreturn]] void fatal_error() {
  static constexpr char message[] = "fatal error in lp_Print!";
  write(message, sizeof(message) - 1);
  halt();
}

void require_fit(int32_t length) {
  if (length > piece_limit) fatal_error();
}

// The number of bytes before the first `stop` or NUL.
int32_t length_before(char stop, const char* text) {
  int32_t length = 0;
  while (text[length] != stop && text[length] != '\0') ++length;
  return length;
}

bool is_digit(char byte) {
  return byte >= '0' && byte <= '9';
}

bool skip(const char*& cursor, char byte) {
  if (*cursor != byte) return false;
  ++cursor;
  return true;
}

// Moves `cursor` from the byte after a '%' to the conversion byte.
Conversion parse_conversion(const char*& cursor) {
  Conversion conversion;
  skip(cursor, 'l');
  conversion.left_adjust = skip(cursor, '-');
  if (skip(cursor, '0')) conversion.pad_char = '0';
  for (; is_digit(*cursor); ++cursor) {
    // Stop counting past the limit, so that no number of digits wraps round to a small width.
    if (conversion.width <= piece_limit) conversion.width = conversion.width * 10 + (*cursor - '0');
  }
  if (skip(cursor, '.')) {
    while (is_digit(*cursor)) ++cursor;
  }
  return conversion;
}

// The base of a numeric conversion byte, and 0 for any other byte.
int32_t base_of(char byte) {
  if (byte == 'b') return 2;
  if (byte == 'o' || byte == 'O') return 8;
  if (byte == 'u' || byte == 'U' || byte == 'd' || byte == 'D') return 10;
  if (byte == 'x' || byte == 'X') return 16;
  return 0;
}

void print_number(char* field, const Conversion& conversion, char byte, uint32_t word) {
  require_fit(conversion.width);  // the digits alone always fit
  const bool negative = (byte == 'd' || byte == 'D') && static_cast<int32_t>(word) < 0;
  const int32_t length =
      format_number(field, negative ? 0 - word : word, base_of(byte), negative, conversion.width,
                    conversion.left_adjust, conversion.pad_char, byte == 'X');
  write(field, length);
}

void print_text(char* field, const Conversion& conversion, const char* text, int32_t text_length) {
  const int32_t length = conversion.width > text_length ? conversion.width : text_length;
  require_fit(length);
  char* const text_start = conversion.left_adjust ? field : field + (length - text_length);
  for (int32_t i = 0; i < length; ++i) field[i] = ' ';
  for (int32_t i = 0; i < text_length; ++i) text_start[i] = text[i];
  write(field, length);
}

// Prints the conversion whose '%' stands before `cursor`, and moves past it and its argument.
void print_conversion(char* field, const char*& cursor, const ArgumentWord*& argument) {
  const Conversion conversion = parse_conversion(cursor);
  const char byte = *cursor;
  if (byte == '\0') return;

  if (base_of(byte) != 0) {
    print_number(field, conversion, byte, argument++->number);
  } else if (byte == 'c') {
    const auto character = static_cast<char>(argument++->number);
    print_text(field, conversion, &character, 1);
  } else if (byte == 's') {
    const char* const string = argument++->string;
    print_text(field, conversion, string, length_before('\0', string));
  } else {
    write(cursor, 1);
  }
  ++cursor;
}

void print_literal_run(const char*& cursor) {
  const int32_t length = length_before('%', cursor);
  require_fit(length);
  write(cursor, length);
  cursor += length;
}

}  // namespace

void lp_Print(const char* format, const ArgumentWord* arguments) {
  char field[piece_limit];
  for (;;) {
    print_literal_run(format);
    if (!skip(format, '%')) break;
    print_conversion(field, format, arguments);
  }
  static constexpr char end_of_output[] = "";
  write(end_of_output, 1);
}
