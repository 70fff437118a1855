#pragma once
// The sRGB transfer pair read from tables with linear steps, for roads that
// end in 8-bit values (thumbnails, screenshots): within 2e-5 of the exact
// curves over 0..1, a two-hundredth of an 8-bit step, where the exact power
// costs most of a small picture's grading. Outside 0..1 they give what the
// exact curves give: decoding above 1 takes the power, encoding stops at 1,
// and a value that is not a number stays one. Any thread.
float SrgbDecodeFromTable(float code);
float SrgbEncodeFromTable(float linear);
