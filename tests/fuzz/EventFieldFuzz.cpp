// Any bytes as the editing of one event in the event list: the first 24
// bytes are the event's record, the rest keys typed into its fields (digits
// and the operator keys, with the field chosen among the value stops of the
// record's group and the common group) and bytes and characters typed into
// the edit copy of its data. Every stored value is a number within the
// field, the edit copy never outgrows its capacity, never a crash.

#include "FuzzSupport.h"

#include "libs/dwmms/tagAEFORM.h"
#include "midiedit/core/EventColumns.h"
#include "midiedit/core/EventFieldValue.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

using namespace event_list;

// The columns of the group that take a typed value.
std::vector<int> valueStops(const ColumnLayout& layout, int group)
{
    std::vector<int> stops;
    const auto columns = layout.columnGroup(group);
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].editKind != EditKind::None && columns[c].editKind != EditKind::Status
            && columns[c].editKind != EditKind::Multi)
            stops.push_back(static_cast<int>(c));
    return stops;
}

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_at < m_size; }
    std::uint8_t next() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tagAEFORM record {};
    std::memcpy(record.bytes, data, std::min<std::size_t>(size, tagAEFORM::kSize));
    Input input(data + std::min<std::size_t>(size, tagAEFORM::kSize), size - std::min<std::size_t>(size, tagAEFORM::kSize));

    static const ColumnLayout layout;
    const FieldContext context;
    const int ownGroup = displayGroupOf(&record);
    int group = Group::Common;
    int column = CommonColumn::Dev;
    ValueEntry entry;
    entry.take(fieldValue(record, group, column, context));
    EditCopy copy;
    copy.load(std::span<const std::uint8_t>(record.bytes + tagAEFORM::kPayloadOffset, tagAEFORM::kPayloadSize),
        input.more() && input.next() % 2 ? CellKind::Text : CellKind::Bytes);
    constexpr std::string_view kKeys = "0123456789*+-./\x1b";
    std::uint32_t now = 0;

    while (input.more()) {
        const std::uint8_t op = input.next();
        switch (op % 6) {
        case 0: {
            // Another field: of the record's own group or the common group.
            const int chosen = (op & 0x80) && ownGroup >= 0 ? ownGroup : Group::Common;
            const std::vector<int> stops = valueStops(layout, chosen);
            if (stops.empty())
                break;
            entry.commit();
            group = chosen;
            column = stops[input.next() % stops.size()];
            entry.take(fieldValue(record, group, column, context));
            break;
        }
        case 1:
        case 2: {
            now += static_cast<std::uint32_t>(input.next()) * 4;
            entry.key(kKeys[(op >> 3) % kKeys.size()], group == Group::Common && column == CommonColumn::Tick, now);
            entry.value = setFieldValue(record, group, column, entry.value, context);
            if (!std::isfinite(entry.value))
                std::abort();
            break;
        }
        case 3:
            copy.typeHexDigit(input.next(), op >> 4, (op & 8) != 0);
            break;
        case 4: {
            const std::uint8_t character[2] = { input.next(), input.next() };
            copy.insertChar(input.next(), std::span<const std::uint8_t>(character, (op & 0x80) ? 2 : 1));
            break;
        }
        default:
            copy.backspace(input.next());
            break;
        }
        if (copy.length() < 0 || copy.length() > copy.capacity())
            std::abort();
    }
    return 0;
}
