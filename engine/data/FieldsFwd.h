#pragma once
// Enough for a class to declare `static void Describe(engine::data::Fields<X>& f);` in its header
// and define it in a .cpp that includes Fields.h, so the header stays free of the content layer.
namespace engine::data {

template <class T>
class Fields;

}  // namespace engine::data
