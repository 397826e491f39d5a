// Text, strings and image drawing: the kit every screen is drawn with.
//
// Blend types of the image operations: 0 and 1 opaque, 2 opaque with black
// transparent, 3 alpha, 4 alpha with black transparent, 5 additive,
// 6 subtractive. Every operation leaves the blend mode at none, 255, except
// DrawBlendedBox.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- text

void DrawColoredText(int x, int y, const char* text, int r, int g, int b, int font);
void DrawColoredNumber(int x, int y, int n, int r, int g, int b, int font);
// Text kept within room pixels from x: in the normal font where it fits,
// else in the small font's narrower glyphs two pixels lower, cut after the
// last whole character that fits.
void DrawColoredTextFitted(int x, int y, const char* text, int room, int r, int g, int b);
// Styles: 0 link, 1 greyed text, 2 input field, 3 greyed field, -1 plain
// label. Answers 1 when the pointer is over a clickable item.
int DrawTextItem(int x, int y, const char* text, int style);
int DrawNumberItem(int x, int y, int n, int style);
// A window frame around the text wrapped at unitsPerLine 2-byte units;
// "@n" starts a new line. x or y of -1 centres the box.
void DrawTextBox(int x, int y, const char* text, int unitsPerLine, int r, int g, int b, int font);

// Width of "あ" in a font: the width of one 2-byte unit of laid-out text.
int MeasureUnitWidth(int font);

// ---------------------------------------------------------------- strings
//
// Each join builds its result in a work area of fixed size (32, 68, 132 or
// 260 bytes, terminator included) and then copies it to dst, which may be
// one of the sources. A result is cut at a whole character to fit both the
// work area and dst.

constexpr int kJoinWork = 32;
constexpr int kJoinWorkSmall = 68;
constexpr int kJoinWorkMedium = 132;
constexpr int kJoinWorkNumberMedium = 128;
constexpr int kJoinWorkLong = 260;
constexpr int kJoinWorkNumberLong = 256;

// Bytes of the character starting at text (1 or 2; 0 at the terminator).
// A lead byte followed by the terminator counts as one byte.
int SjisCharLength(const char* text);

// The bounded forms: dstSize is the size of dst in bytes.
void CopyTextBounded(char* dst, int dstSize, const char* src);
void JoinTextBounded(char* dst, int dstSize, int workSize, const char* a, const char* b);
void JoinTextNumberBounded(char* dst, int dstSize, int workSize, const char* a, int n);

template <size_t N>
void CopyText(char (&dst)[N], const char* src) {
  CopyTextBounded(dst, static_cast<int>(N), src);
}
template <size_t N>
void JoinText(char (&dst)[N], const char* a, const char* b) {
  JoinTextBounded(dst, static_cast<int>(N), kJoinWork, a, b);
}
template <size_t N>
void JoinTextNumber(char (&dst)[N], const char* a, int n) {
  JoinTextNumberBounded(dst, static_cast<int>(N), kJoinWork, a, n);
}
template <size_t N>
void JoinTextSmall(char (&dst)[N], const char* a, const char* b) {
  JoinTextBounded(dst, static_cast<int>(N), kJoinWorkSmall, a, b);
}
template <size_t N>
void JoinTextMedium(char (&dst)[N], const char* a, const char* b) {
  JoinTextBounded(dst, static_cast<int>(N), kJoinWorkMedium, a, b);
}
template <size_t N>
void JoinTextNumberMedium(char (&dst)[N], const char* a, int n) {
  JoinTextNumberBounded(dst, static_cast<int>(N), kJoinWorkNumberMedium, a, n);
}
template <size_t N>
void JoinTextLong(char (&dst)[N], const char* a, const char* b) {
  JoinTextBounded(dst, static_cast<int>(N), kJoinWorkLong, a, b);
}
template <size_t N>
void JoinTextNumberLong(char (&dst)[N], const char* a, int n) {
  JoinTextNumberBounded(dst, static_cast<int>(N), kJoinWorkNumberLong, a, n);
}

// Whether needle occurs in the 16-byte name at an even offset.
int ContainsText(const char* needle, const char* name);

void SetWindowTitleText(const char* text);
void SetWindowTitleNumber(int n);

// ---------------------------------------------------------------- images

void DrawImagePart(int type, int x, int y, int srcX, int srcY, int w, int h, int alpha, int image,
                   int mirror);
void DrawImagePartRotated(int type, int x, int y, int srcX, int srcY, int w, int h, int alpha,
                          int image, int mirror, double angle, double scale);
// flip: 0 none, 1 left-right, 2 upside down, 3 both. centre 1 keeps the
// centre of the unscaled rectangle in place.
void DrawImagePartStretched(int type, int x, int y, int srcX, int srcY, int srcW, int srcH,
                            int alpha, int image, int flip, int dstW, int dstH, int centre);
void DrawImageRotated(int type, int x, int y, int alpha, int image, int mirror, double angle,
                      double scale);
void DrawImageStretched(int type, int x, int y, int alpha, int image, int flip, int dstW, int dstH,
                        int centre);
// blend: 0 none, 1 alpha, 2 additive, 3 subtractive; leaves that mode set.
void DrawBlendedBox(int x, int y, int w, int h, uint32_t colour, int outline, int blend, int param);
// style 0: track, fill and frame; style 1: the fill only.
void DrawGauge(int x, int y, int w, int h, int alpha, int r, int g, int b, int style, int value,
               int max);

// ---------------------------------------------------------------- arithmetic

int ComputePercent(int max, int value);
int IncrementWrapped(int v, int max);
int DecrementWrapped(int v, int max);
int AddWrapped(int v, int limit, int add);
