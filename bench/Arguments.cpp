/*
 * Turns a command line into an `Arguments` value, and that value into the albums and card recipes
 * that a program works on. `runWithArguments` owns the value, `describe` binds the options to its
 * fields, and `runParsed` fills the fields before it calls the program. What the parser throws and
 * what the program throws meet in the same two handlers, which choose the exit status.
 */
#include "Arguments.h"

#include <boost/program_options.hpp>
#include <iostream>

#include "support/Photos.h"

namespace Reassembly::bench {
namespace {

namespace options = boost::program_options;

// The description keeps pointers into `arguments`, which must therefore stay in place until
// parsing is over. An option that is not given leaves the field's initial value alone, except the
// switches, which are then set to false.
options::options_description describe(const std::string& purpose, Arguments& arguments) {
    std::string layouts = "any of";
    // Each name brings its own leading space: "any of contiguous in-order reversed" and so on.
    for (const auto& [name, scatter] : kLayouts) (layouts += ' ') += name;

    options::options_description description(purpose);
    auto add = description.add_options();
    add("photos", options::value(&arguments.photos), "scoring (the default), measuring, or a folder of JPEG files");
    add("count", options::value(&arguments.count), "photos on a card (24)");
    add("seed", options::value(&arguments.seed), "of all random choices (1)");
    add("layout", options::value(&arguments.layouts)->multitoken(), layouts.c_str());
    add("cluster", options::value(&arguments.clusterSizes)->multitoken(), "cluster sizes in bytes");
    add("size", options::value(&arguments.mebibytes), "of a card in MiB (half as much again as the photos need)");
    add("used-every", options::value(&arguments.usedEvery), "gives every n-th cluster of the gaps to a live file");
    add("cards", options::value(&arguments.cards), "for each layout and cluster size (1)");
    add("dirty-slack", options::bool_switch(&arguments.dirtySlack), "noise, not zeros, after a photo's last byte");
    add("packed", options::bool_switch(&arguments.packed), "no gaps between the pieces");
    add("verbose", options::bool_switch(&arguments.verbose), "show each miss");
    add("output", options::value(&arguments.output), "the folder to write to");
    return description;
}

}  // namespace

test::Album Arguments::album() const {
    // Every other word is taken for a path, and `count` and `seed` then have no effect on the
    // album.
    if (photos != "scoring" && photos != "measuring") return test::readAlbum(photos);
    return test::makeAlbum(photos == "scoring" ? test::scoringPhotos() : test::measuringPhotos(),
                           {.count = count, .seed = seed});
}

test::CardRecipe Arguments::card(std::string_view layout, int32_t clusterSize, int number) const {
    for (const auto& [name, scatter] : kLayouts) {
        if (name != layout) continue;
        // The shift turns MiB into bytes: 64 becomes 67108864, and 0 stays 0. Seed 2 and card 3
        // give 2003, so cards of neighbouring seeds get different seeds as long as there are fewer
        // than 1001 of them.
        return {.scatter = scatter,
                .clusterSize = clusterSize,
                .size = mebibytes << 20,
                .seed = seed * 1000 + number,
                .dirtySlack = dirtySlack,
                .packed = packed};
    }
    // Of the library's error type, so that `runParsed` prints the options and returns 2 although
    // the program is already running.
    throw options::error("there is no layout '" + std::string(layout) + "'");
}

int runParsed(int argc, char** argv, const options::options_description& description,
              const std::function<void()>& program) {
    try {
        options::variables_map values;
        // With an empty list of positional options a stray word is an error; without the list it
        // would be passed over in silence.
        const options::positional_options_description none;
        options::store(options::command_line_parser(argc, argv).options(description).positional(none).run(), values);
        // `store` fills only the map. The bound fields get their values here, so the program must
        // not start earlier.
        options::notify(values);
        program();
        return 0;
    } catch (const options::error& error) {
        // Must stand before the handler below, which would also catch this type, as it derives
        // from `std::exception`.
        std::cerr << error.what() << "\n\n" << description;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}

int runWithArguments(int argc, char** argv, const std::string& purpose, const std::function<void(Arguments)>& program) {
    Arguments arguments;
    const auto description = describe(purpose, arguments);
    // Moving is fine because `runParsed` calls the function at most once.
    return runParsed(argc, argv, description, [&] { program(std::move(arguments)); });
}

}  // namespace Reassembly::bench
