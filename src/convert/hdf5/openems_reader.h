// The openEMS reader's parts below read_openems (import/formats.h), for the
// fuzz target and the tests: the reading itself, in this process, of a file
// or of a file's bytes held in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "convert/far_field.h"

// One sample as the reader hands it on: the frequency in MHz, theta and phi
// in degrees, and the two field components.
using openems_sink =
    std::function<void(double mhz, double theta_deg, double phi_deg, field_value e_theta, field_value e_phi)>;

// Reads the NF2FF file at path in this process, with the HDF5 library, and
// hands every sample to sink. Returns "" or what is wrong, as a phrase that
// follows the file's name. A file the library itself cannot survive takes
// this process with it: read_openems runs this in a child process.
std::string read_openems_in_process(const std::string& path, const openems_sink& sink);

// The same for the bytes of a whole file held in memory (HDF5's core
// driver), for the fuzz target.
std::string read_openems_image(const void* data, std::size_t size, const openems_sink& sink);
