// The openEMS reader on NF2FF files built from the fuzz input: the input
// is not the file's bytes (the HDF5 library's own parsing is not this
// program's to fuzz) but a description of a file's structure, which the
// target writes with the library into memory (the core driver) and hands
// to the reader as the bytes of a file:
//
//   byte 0   flags: 1 complex fields (else the _real and _imag pair),
//            2 fields laid out theta by phi, 4 no Frequency attribute,
//            8 no E_phi, 16 single-precision angles, 32 fields with
//            dimensions of 1 around theirs, 64 integer fields,
//            128 /Mesh/phi missing
//   byte 1   theta count - 1 (mod 24)       byte 2  phi count - 1 (mod 24)
//   byte 3   theta's rank (1 + b % 9) and where in it its count stands
//   byte 4   frequency count (b % 4)
//   byte 5   0: the angles on a regular grid (theta 0 to 180, phi 0 to
//            360); else each angle from two bytes below
//   then     the angles (int16, little-endian, 1/64 degree; 0x7fff is
//            not a number, 0x7ffe infinite), the frequencies (int16, MHz
//            less 1000; 0x7fff not a number), then one byte for each part of
//            each field (added to the smooth field of a feed, in 1/16)
//
// Whatever the file, the reader returns; every sample it hands on is at
// finite angles, a frequency above zero and finite fields, and the cuts
// made from them are cuts that talvorin reads.
#include <hdf5.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/far_field.h"
#include "convert/hdf5/openems_reader.h"
#include "fuzz_support.h"
#include "import_fuzz.h"

namespace {

constexpr double pi = 3.14159265358979323846;

class bytes {
public:
    bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int next() { return at_ < size_ ? data_[at_++] : -1; }
    int byte(int otherwise) {
        const int b = next();
        return b < 0 ? otherwise : b;
    }
    // An int16, or the fallback when the input has ended.
    bool word(int& value) {
        if (at_ + 2 > size_) return false;
        value = static_cast<std::int16_t>(data_[at_] | (data_[at_ + 1] << 8));
        at_ += 2;
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

double special(int value, double scale, double offset) {
    if (value == 0x7fff) return std::nan("");
    if (value == 0x7ffe) return INFINITY;
    return value / scale + offset;
}

void dataset(hid_t where, const char* name, hid_t type, hid_t memory_type, const std::vector<hsize_t>& dims,
             const void* values) {
    const hid_t space = H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr);
    const hid_t set = H5Dcreate2(where, name, type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    if (set >= 0) H5Dwrite(set, memory_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values);
    if (set >= 0) H5Dclose(set);
    H5Sclose(space);
}

hid_t group(hid_t where, const char* name) { return H5Gcreate2(where, name, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT); }

// The file the input describes, as bytes; "" when the library cannot make it.
std::string build_file(bytes& in) {
    const int flags = in.byte(0);
    const std::size_t n_theta = 1 + static_cast<std::size_t>(in.byte(18) % 24);
    const std::size_t n_phi = 1 + static_cast<std::size_t>(in.byte(3) % 24);
    const int rank_byte = in.byte(0);
    const int rank = 1 + rank_byte % 9, place = (rank_byte / 9) % rank;
    const std::size_t n_frequencies = static_cast<std::size_t>(in.byte(1) % 4);
    const bool regular = in.byte(0) == 0;

    std::vector<double> theta(n_theta), phi(n_phi), frequencies(n_frequencies);
    for (std::size_t k = 0; k < n_theta; ++k) {
        int v = 0;
        theta[k] = !regular && in.word(v) ? special(v, 64.0, 0.0)
                                          : (n_theta == 1 ? 0.0 : 180.0 * static_cast<double>(k) / (n_theta - 1));
    }
    for (std::size_t k = 0; k < n_phi; ++k) {
        int v = 0;
        phi[k] = !regular && in.word(v) ? special(v, 64.0, 0.0) : 360.0 * static_cast<double>(k) / n_phi;
    }
    for (std::size_t k = 0; k < n_frequencies; ++k) {
        int v = 0;
        frequencies[k] = (in.word(v) ? special(v, 1.0, 1000.0) : 1000.0 + 100.0 * k) * 1e6;
    }
    for (double& angle : theta) angle *= pi / 180.0;
    for (double& angle : phi) angle *= pi / 180.0;

    const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
    H5Pset_fapl_core(access, 64 * 1024, 0);
    const hid_t file = H5Fcreate("openems-fuzz.h5", H5F_ACC_TRUNC, H5P_DEFAULT, access);
    H5Pclose(access);
    if (file < 0) return "";
    const hid_t angle_type = (flags & 16) != 0 ? H5T_IEEE_F32LE : H5T_IEEE_F64LE;
    const hid_t mesh = group(file, "/Mesh");
    std::vector<hsize_t> theta_dims(static_cast<std::size_t>(rank), 1);
    theta_dims[static_cast<std::size_t>(place)] = n_theta;
    dataset(mesh, "theta", angle_type, H5T_NATIVE_DOUBLE, theta_dims, theta.data());
    if ((flags & 128) == 0) dataset(mesh, "phi", angle_type, H5T_NATIVE_DOUBLE, {n_phi}, phi.data());
    H5Gclose(mesh);
    const hid_t nf2ff = group(file, "/nf2ff");
    if ((flags & 4) == 0) {
        const hsize_t count[1] = {n_frequencies};
        const hid_t space = H5Screate_simple(1, count, nullptr);
        const hid_t attribute = H5Acreate2(nf2ff, "Frequency", H5T_IEEE_F64LE, space, H5P_DEFAULT, H5P_DEFAULT);
        if (attribute >= 0) {
            if (n_frequencies > 0) H5Awrite(attribute, H5T_NATIVE_DOUBLE, frequencies.data());
            H5Aclose(attribute);
        }
        H5Sclose(space);
    }
    const bool theta_outer = (flags & 2) != 0;
    const std::size_t outer = theta_outer ? n_theta : n_phi, inner = theta_outer ? n_phi : n_theta;
    std::vector<hsize_t> dims = {outer, inner};
    if ((flags & 32) != 0) dims = {1, outer, 1, inner, 1};
    const hid_t complex_type = H5Tcreate(H5T_COMPOUND, 2 * sizeof(double));
    H5Tinsert(complex_type, "r", 0, H5T_NATIVE_DOUBLE);
    H5Tinsert(complex_type, "i", sizeof(double), H5T_NATIVE_DOUBLE);
    for (int k = 0; k < 2; ++k) {
        if (k == 1 && (flags & 8) != 0) break;
        const hid_t component = group(nf2ff, k == 0 ? "E_theta" : "E_phi");
        const hid_t fd = group(component, "FD");
        for (std::size_t f = 0; f < (n_frequencies > 0 ? n_frequencies : 1); ++f) {
            std::vector<double> real, imag;
            for (std::size_t o = 0; o < outer; ++o)
                for (std::size_t i = 0; i < inner; ++i) {
                    const double t = theta[theta_outer ? o : i], p = phi[theta_outer ? i : o];
                    const double along = std::isfinite(t) ? (1.0 + std::cos(t)) / 2.0 : 0.0;
                    const double smooth = std::isfinite(p) ? (k == 0 ? std::cos(p) : -std::sin(p)) * along : 0.0;
                    real.push_back(smooth + (in.byte(128) - 128) / 16.0);
                    imag.push_back((in.byte(128) - 128) / 16.0);
                }
            const std::string name = "f" + std::to_string(f);
            if ((flags & 1) != 0) {
                std::vector<double> pairs;
                for (std::size_t j = 0; j < real.size(); ++j) {
                    pairs.push_back(real[j]);
                    pairs.push_back(imag[j]);
                }
                dataset(fd, name.c_str(), complex_type, complex_type, dims, pairs.data());
            } else {
                const hid_t field_type = (flags & 64) != 0 ? H5T_STD_I32LE : H5T_IEEE_F64LE;
                dataset(fd, (name + "_real").c_str(), field_type, H5T_NATIVE_DOUBLE, dims, real.data());
                dataset(fd, (name + "_imag").c_str(), field_type, H5T_NATIVE_DOUBLE, dims, imag.data());
            }
        }
        H5Gclose(fd);
        H5Gclose(component);
    }
    H5Tclose(complex_type);
    H5Gclose(nf2ff);
    H5Fflush(file, H5F_SCOPE_GLOBAL);
    std::string image;
    const ssize_t size = H5Fget_file_image(file, nullptr, 0);
    if (size > 0) {
        image.resize(static_cast<std::size_t>(size));
        if (H5Fget_file_image(file, &image[0], image.size()) < 0) image.clear();
    }
    H5Fclose(file);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    bytes in(data, size);
    const std::string image = build_file(in);
    if (image.empty()) return 0;
    far_field_collector collector;
    const std::string wrong =
        read_openems_image(image.data(), image.size(),
                           [&collector](double mhz, double theta, double phi, field_value e_theta, field_value e_phi) {
                               if (!(mhz > 0.0) || !std::isfinite(mhz)) violation("a sample without a frequency");
                               if (!std::isfinite(theta) || !std::isfinite(phi)) violation("an angle not a number");
                               if (!std::isfinite(e_theta.real()) || !std::isfinite(e_theta.imag()) ||
                                   !std::isfinite(e_phi.real()) || !std::isfinite(e_phi.imag()))
                                   violation("a field not a number");
                               collector.add(mhz, theta, phi, e_theta, e_phi);
                           });
    if (!wrong.empty() || collector.overflowed()) return 0;
    for (const far_field_block* block : collector.blocks()) {
        const cut_choice choice;
        principal_cuts cuts;
        if (block->builder.finish(choice, cuts).fault != cut_fault::none) continue;
        check_field_cut(cuts.e_plane, choice.floor_db);
        check_field_cut(cuts.h_plane, choice.floor_db);
    }
    return 0;
}
