#pragma once
// The document store in one include: saving and opening ".qirt" files with
// their serial episodes, script images and saved versions.

#include "qirt/store/error.hpp"      // StoreError, store::Result
#include "qirt/store/file.hpp"       // save_file, save_file_as, load_serial, load_script, EpisodeImage
#include "qirt/store/image.hpp"      // script_image, load_image, episode_image
#include "qirt/store/versions.hpp"   // add_version, list_versions, load_version, ...
