// The sizes and limits that every layer of a run shares.
#pragma once

// Whole degrees 0..180: the length of every pattern on the degree grid and
// the most points one pattern file may supply.
inline constexpr int whole_degrees = 181;

// The pattern reader's line buffer and the title's, terminator included:
// 80 characters a line.
inline constexpr int line_buffer_size = 81;

// pi, and a degree in radians, for the field analysis, the converters and
// the numeric routines. The pattern's angles and the page's keep
// degrees_per_radian below.
inline constexpr double pi = 3.14159265358979323846;
inline constexpr double radian_per_degree = pi / 180.0;

// Degrees per radian. 57.29577951 exactly, not 180/pi: it differs from the
// full quotient in the ninth decimal, and the printed digits depend on it.
inline constexpr double degrees_per_radian = 57.29577951;

// Largest power ratio a pattern may reach, in a file or on the whole-degree
// grid: 1e34, a level of -340 dB. The polar plot holds ratio * 10^4 in single
// precision (at most about 3.4e38), so any larger ratio has no coordinate.
inline constexpr double max_power_ratio = 1e34;
// Largest power ratio the polar plot can draw: 10^4 times it must stay
// within single precision (FLT_MAX, 3.40282e38). The spline between points
// of a file may overshoot max_power_ratio up to here.
inline constexpr double max_drawn_ratio = 3.4e34;
// Largest angle a pattern file may give. Angles are degrees off the feed
// axis; points past 180 (a file of a full turn) only shape the spline.
inline constexpr double max_angle_deg = 360.0;
