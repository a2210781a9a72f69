#pragma once

// The fields of a fold panel that can hold the keyboard; the panel moves focus only through
// one value of this type.
enum class FoldField {
    name, // the fold's rename field in the header
    grid, // the item area of the browser
    search, // the search field
    notice, // the notice or the empty-folder text
    itemName, // an item's rename field
};
