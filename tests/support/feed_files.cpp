#include "support/feed_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double pi = 3.14159265358979323846;

using complex = std::complex<double>;

double magnitude_db(complex value) {
    const double m = std::abs(value);
    return m > 0.0 ? std::max(20.0 * std::log10(m), -400.0) : -400.0;
}

double phase_of(complex value) { return std::arg(value) * 180.0 / pi; }

std::string format(const char* pattern, double a, double b, double c, double d, double e, double f) {
    char line[400];
    std::snprintf(line, sizeof line, pattern, a, b, c, d, e, f);
    return line;
}

// theta 0..180 and phi 0..360 (without 360) in the feed's steps.
template <typename Row>
void sphere(const analytic_feed& feed, bool phi_outer, Row row) {
    const int n_theta = static_cast<int>(std::lround(180.0 / feed.step_deg)) + 1;
    const int n_phi = static_cast<int>(std::lround(360.0 / feed.step_deg));
    if (phi_outer) {
        for (int p = 0; p < n_phi; ++p)
            for (int t = 0; t < n_theta; ++t) row(t * feed.step_deg, p * feed.step_deg);
    } else {
        for (int t = 0; t < n_theta; ++t)
            for (int p = 0; p < n_phi; ++p) row(t * feed.step_deg, p * feed.step_deg);
    }
}

}  // namespace

double analytic_feed::e_level(double psi_deg) const {
    return std::pow(std::max(std::cos(psi_deg * pi / 180.0), 0.0), e_power) + back;
}

double analytic_feed::h_level(double psi_deg) const {
    return std::pow(std::max(std::cos(psi_deg * pi / 180.0), 0.0), h_power) + back;
}

double analytic_feed::phase_deg(double psi_deg) const { return 360.0 * delta * std::cos(psi_deg * pi / 180.0); }

void analytic_feed::field(double theta_deg, double phi_deg, complex& e_theta, complex& e_phi) const {
    double theta = theta_deg, phi = (along_y ? phi_deg - 90.0 : phi_deg) - turned_deg, sign = 1.0;
    if (theta < 0.0) {
        theta = -theta;
        phi += 180.0;
        sign = -1.0;
    } else if (theta > 180.0) {
        theta = 360.0 - theta;
        phi += 180.0;
        sign = -1.0;
    }
    const double psi = minus_z ? 180.0 - theta : theta;
    const complex turn = std::polar(1.0, phase_deg(psi) * pi / 180.0);
    if (hand != 0) {
        // In the feed's frame phi is -phi for -z, and both unit vectors
        // turn round.
        const double phi_feed = (minus_z ? -phi : phi) * pi / 180.0;
        const complex rotation = std::polar(1.0, -hand * phi_feed);
        const complex j(0.0, 1.0);
        complex t = e_level(psi) * turn * rotation;
        complex p = -j * static_cast<double>(hand) * h_level(psi) * turn * rotation;
        t += linear_added * e_level(psi) * std::cos(phi_feed) * turn;
        p -= linear_added * h_level(psi) * std::sin(phi_feed) * turn;
        const double frame = minus_z ? -1.0 : 1.0;
        e_theta = sign * frame * t;
        e_phi = sign * frame * p;
        return;
    }
    const double c = std::cos(phi * pi / 180.0), s = std::sin(phi * pi / 180.0);
    e_theta = e_level(psi) * c * turn;
    e_phi = -h_level(psi) * s * turn;
    // Mirrored in z = 0, theta-hat turns round and phi-hat stays.
    if (minus_z) e_theta = -e_theta;
    e_theta *= sign;
    e_phi *= sign;
}

std::string nec_file(const analytic_feed& feed) {
    char line[300];
    std::snprintf(line, sizeof line, "                                FREQUENCY : %.4E MHz\n", feed.frequency_mhz);
    std::string text =
        "                     __________________________________________\n"
        "                    | NUMERICAL ELECTROMAGNETICS CODE (nec2c)  |\n\n"
        "                               --------- FREQUENCY --------\n";
    text += line;
    text +=
        "\n                             ---------- RADIATION PATTERNS -----------\n\n"
        "  THETA      PHI       VERTC    HORIZ    TOTAL       AXIAL      TILT  SENSE   "
        "MAGNITUDE    PHASE    MAGNITUDE     PHASE\n"
        " DEGREES   DEGREES        DB       DB       DB       RATIO   DEGREES            "
        "VOLTS/M   DEGREES     VOLTS/M   DEGREES\n";
    for (double phi : {0.0, 90.0, 180.0, 270.0})
        for (double theta = 0.0; theta <= 180.0 + 1e-9; theta += feed.step_deg) {
            complex e_theta, e_phi;
            feed.field(theta, phi, e_theta, e_phi);
            const double p = std::norm(e_theta) + std::norm(e_phi);
            const double total = p > 0.0 ? 10.0 * std::log10(p) : -999.99;
            std::snprintf(line, sizeof line, "%8.2f  %8.2f  %.6f %.6f %.6f %11.4f %9.2f %-6s %.9E %.6f %.9E %.6f\n",
                          theta, phi, total, total, total, 0.0, 0.0, "LINEAR", std::abs(e_theta), phase_of(e_theta),
                          std::abs(e_phi), phase_of(e_phi));
            text += line;
        }
    return text + "\n\n  TOTAL RUN TIME: 0 msec\n";
}

std::string cst_ascii_file(const analytic_feed& feed) {
    std::string text =
        "Theta [deg.]  Phi   [deg.]  Abs(Dir.)[dBi   ]   Abs(Theta)[dBi   ]  Phase(Theta)[deg.]  "
        "Abs(Phi  )[dBi   ]  Phase(Phi  )[deg.]  Ax.Ratio[dB    ]    \n"
        "----------------------------------------------------------------------------------------------------"
        "--------------------------------------------------\n";
    sphere(feed, true, [&](double theta, double phi) {
        complex e_theta, e_phi;
        feed.field(theta, phi, e_theta, e_phi);
        const double total = 10.0 * std::log10(std::norm(e_theta) + std::norm(e_phi));
        char line[300];
        std::snprintf(line, sizeof line, "%12.3f %12.3f %18.9e %18.9e %14.6f %18.9e %14.6f %14.3e\n", theta, phi, total,
                      magnitude_db(e_theta), phase_of(e_theta), magnitude_db(e_phi), phase_of(e_phi), 40.0);
        text += line;
    });
    return text;
}

std::string cst_ffs_file(const analytic_feed& feed) {
    char line[200];
    const int n_theta = static_cast<int>(std::lround(180.0 / feed.step_deg)) + 1;
    const int n_phi = static_cast<int>(std::lround(360.0 / feed.step_deg));
    std::string text =
        "// CST Farfield Source File\n \n// Version:\n3.0\n \n// Data Type\nFarfield\n \n// #Frequencies\n1\n \n"
        "// Position\n0.000000e+00 0.000000e+00 0.000000e+00\n \n// zAxis\n0.000000e+00 0.000000e+00 1.000000e+00\n"
        " \n// xAxis\n1.000000e+00 0.000000e+00 0.000000e+00\n \n// Radiated/Accepted/Stimulated Power , Frequency\n"
        "1.000000e+00\n1.000000e+00\n1.000000e+00\n";
    std::snprintf(line, sizeof line, "%e\n \n \n// >> Total #phi samples, total #theta samples\n%d %d\n \n",
                  feed.frequency_mhz * 1e6, n_phi, n_theta);
    text += line;
    text += "// >> Phi, Theta, Re(E_Theta), Im(E_Theta), Re(E_Phi), Im(E_Phi): \n";
    sphere(feed, true, [&](double theta, double phi) {
        complex e_theta, e_phi;
        feed.field(theta, phi, e_theta, e_phi);
        text += format("%8.3f  %8.3f %16.9e %16.9e %16.9e %16.9e\n", phi, theta, e_theta.real(), e_theta.imag(),
                       e_phi.real(), e_phi.imag());
    });
    return text;
}

std::string feko_file(const analytic_feed& feed) {
    char line[300];
    const int n_theta = static_cast<int>(std::lround(180.0 / feed.step_deg)) + 1;
    const int n_phi = static_cast<int>(std::lround(360.0 / feed.step_deg));
    std::string text =
        "##File Type: Far field\n##File Format: 8\n##Source: feed\n##Date: 2026-12-25 09:00:00\n"
        "** File exported by FEKO kernel version 2022.1\n\n#Request Name: FarField1\n";
    std::snprintf(line, sizeof line,
                  "#Frequency:   %.8E\n#Coordinate System: Spherical\n#No. of Theta Samples: %d\n"
                  "#No. of Phi Samples: %d\n#Result Type: Gain\n#No. of Header Lines: 1\n",
                  feed.frequency_mhz * 1e6, n_theta, n_phi);
    text += line;
    text +=
        "#                 \"Theta\"               \"Phi\"         \"Re(Etheta)\"         \"Im(Etheta)\"           "
        "\"Re(Ephi)\"           \"Im(Ephi)\"         \"Gain(Theta)\"           \"Gain(Phi)\"         "
        "\"Gain(Total)\"\n";
    sphere(feed, true, [&](double theta, double phi) {
        complex e_theta, e_phi;
        feed.field(theta, phi, e_theta, e_phi);
        text += format("%20.8E %18.8E %18.8E %18.8E %18.8E %18.8E", theta, phi, e_theta.real(), e_theta.imag(),
                       e_phi.real(), e_phi.imag());
        text += "     0.00000000E+00     0.00000000E+00     0.00000000E+00\n";
    });
    return text;
}

std::string hfss_file(const analytic_feed& feed, bool db_and_angle) {
    std::string text;
    if (db_and_angle) {
        // Theta from -180 to 180 over half a turn of phi, as HFSS's sweeps often run.
        text =
            "\"Freq [GHz]\",\"Theta [deg]\",\"Phi [deg]\",\"dB(rETheta) []\",\"ang_deg(rETheta) [deg]\","
            "\"dB(rEPhi) []\",\"ang_deg(rEPhi) [deg]\"\n";
        for (double phi = 0.0; phi < 180.0 - 1e-9; phi += feed.step_deg)
            for (double theta = -180.0; theta <= 180.0 + 1e-9; theta += feed.step_deg) {
                complex e_theta, e_phi;
                feed.field(theta, phi, e_theta, e_phi);
                char line[300];
                std::snprintf(line, sizeof line, "%.9g,%g,%g,%.12g,%.12g,%.12g,%.12g\n", feed.frequency_mhz / 1000.0,
                              theta, phi, magnitude_db(e_theta), phase_of(e_theta), magnitude_db(e_phi),
                              phase_of(e_phi));
                text += line;
            }
        return text;
    }
    text =
        "\"Freq [GHz]\",\"Phi [deg]\",\"Theta [deg]\",\"re(rETheta) [mV]\",\"im(rETheta) [mV]\","
        "\"re(rEPhi) [mV]\",\"im(rEPhi) [mV]\"\n";
    sphere(feed, true, [&](double theta, double phi) {
        complex e_theta, e_phi;
        feed.field(theta, phi, e_theta, e_phi);
        char line[300];
        std::snprintf(line, sizeof line, "%.9g,%g,%g,%.12g,%.12g,%.12g,%.12g\n", feed.frequency_mhz / 1000.0, phi,
                      theta, 1000.0 * e_theta.real(), 1000.0 * e_theta.imag(), 1000.0 * e_phi.real(),
                      1000.0 * e_phi.imag());
        text += line;
    });
    return text;
}

std::string grasp_file(const analytic_feed& feed, int icomp) {
    std::string text;
    const int count = static_cast<int>(std::lround(360.0 / feed.step_deg)) + 1;
    for (double phi : {0.0, 45.0, 90.0, 135.0}) {
        char line[300];
        std::snprintf(line, sizeof line, "Field data in cuts, phi = %g\n%.8E %.8E %d %.8E %d 1 2\n", phi, -180.0,
                      feed.step_deg, count, phi, icomp);
        text += line;
        for (int i = 0; i < count; ++i) {
            const double theta = -180.0 + i * feed.step_deg;
            complex e_theta, e_phi;
            feed.field(theta, phi, e_theta, e_phi);
            complex first = e_theta, second = e_phi;
            if (icomp == 3) {
                const double c = std::cos(phi * pi / 180.0), s = std::sin(phi * pi / 180.0);
                first = c * e_theta - s * e_phi;
                second = s * e_theta + c * e_phi;
            }
            std::snprintf(line, sizeof line, " %17.10E %17.10E %17.10E %17.10E\n", first.real(), first.imag(),
                          second.real(), second.imag());
            text += line;
        }
    }
    return text;
}

nf2ff_recipe nf2ff_grid(double theta_step_deg, double phi_step_deg) {
    nf2ff_recipe recipe;
    for (int t = 0; t * theta_step_deg <= 180.0 + 1e-9; ++t) recipe.theta_deg.push_back(t * theta_step_deg);
    for (int p = 0; p * phi_step_deg < 360.0 - 1e-9; ++p) recipe.phi_deg.push_back(p * phi_step_deg);
    return recipe;
}
