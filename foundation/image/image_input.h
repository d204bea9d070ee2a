#pragma once
// The byte reader under the picture decoders: a data_file stream or, for
// decoding from memory, a byte span, with one byte of pushback. It also
// holds the one tokenizer of the text headers (whitespace, "#" comment
// lines, decimal numbers, words).
#include <cstddef>
#include <cstdint>
#include <span>

struct data_file;

struct image_input {
    data_file* file = nullptr;
    std::span<const uint8_t> bytes;
    size_t pos = 0;
    int pushback = -1;
};

image_input image_input_file(data_file* f);
image_input image_input_bytes(std::span<const uint8_t> bytes);

// 0..255, or -1 at the end.
int image_input_getc(image_input& in);
void image_input_unget(image_input& in, int c);

// Bytes delivered, fewer than n only at the end.
size_t image_input_read(image_input& in, uint8_t* dst, size_t n);

// Skips whitespace and "#" comment lines, then reads a decimal number.
// 1 when one was read (sign allowed; huge values saturate); 0 otherwise.
int image_input_number(image_input& in, long long* value);

// Skips whitespace, then reads up to size-1 non-blank bytes. 1 when the
// word is not empty.
int image_input_word(image_input& in, char* word, int size);

// The rest of the line up to size-1 bytes, newline kept; 0 when the end
// came before any byte.
int image_input_line(image_input& in, char* line, int size);
