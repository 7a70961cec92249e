// The fixed texts of the console dialogue, as the program must print them,
// for the tests that run the real executable and compare its output whole.
#pragma once

#include <string>

// The banner, then the explanation ending in the two diameter questions:
// everything a run prints before the first file name is asked for or the
// first file is echoed.
inline const std::string banner_text =
    "\n\n\n\n"
    "             ***************** \n"
    "             *               * \n"
    "             *   TALVORIN    * \n"
    "             *  version 1.0  * \n"
    "             *               * \n"
    "             ***************** \n"
    "     Feed illumination of prime-focus parabolic dishes\n"
    "     TALVORIN by KESTA; free to use, copy and share.\n\n";

inline const std::string explanation =
    "This routine plots efficiency for convential parabolic dishes\n"
    "from feed patterns of files which contain data in the form: \n\n"
    "angle(degrees)  dB\n\n"
    "with one data pair per line.\n"
    "Angle increments are arbitrary, but should be monotonic.\n"
    "dB are dB below pattern maximum.\n\n\n"
    "Enter dish diameter in wavelengths: ";

// Everything up to the dish-diameter prompt, the prompt included.
inline const std::string up_to_dish_prompt = banner_text + explanation;

inline const std::string dialogue_start =
    up_to_dish_prompt + "\nEnter feed (or feed support, if larger) diameter in wavelengths: ";

// The questions one by one, each as the run prints it.
inline const std::string dish_prompt = "Enter dish diameter in wavelengths: ";
inline const std::string feed_prompt = "\nEnter feed (or feed support, if larger) diameter in wavelengths: ";
inline const std::string title_prompt = "\n Title line for output graph: ";
inline const std::string colour_prompt = "\n Plot in color (Y or N)? ";

// The questions for names the command line leaves out.
inline const std::string e_prompt = "Input file for E-plane pattern: ";
inline const std::string h_prompt = "\n\nInput file for H-plane pattern: ";
inline const std::string out_prompt = "\nOutput file (should be .EPS ): ";

// The page's two questions, and the last line of a run that succeeds.
inline const std::string document_questions = title_prompt + colour_prompt;
inline const std::string closing = "\n\n Use Ghostscript to view or print output file.\n";

// Messages of a name that is no usable file.
inline const std::string cannot_open_input = "Cannot open input file. \n";
inline const std::string cannot_read_input = "Cannot read input file. \n";
inline const std::string cannot_open_output = "Cannot open output file. \n";

// The echo of the pattern file that points(count) writes, as the first
// file of a run: the first angle with six decimals, the others with four.
inline std::string points_echo(int count) {
    std::string echo;
    for (int k = 0; k < count; ++k)
        echo += std::to_string(k) + ": " + std::to_string(k) + (k == 0 ? ".000000" : ".0000") + "\t0.00\t1.0000\n";
    return echo;
}
