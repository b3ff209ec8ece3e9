// Word pools the list generator draws realistic addresses from.
#pragma once

#include <array>
#include <string_view>

namespace zant::bench {

// Last names drawn with a modulus of the array size; the rows hold exactly 120 entries, and the
// mix of apostrophes, spaces, punctuation and ten multi-word business names in the last-name field
// gives the generated lists varied key text.
inline constexpr std::array<std::string_view, 120> kLastNames = {
    "Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller", "Davis", "Rodriguez", "Martinez",
    "Hernandez", "Lopez", "Gonzalez", "Wilson", "Anderson", "Thomas", "Taylor", "Moore", "Jackson", "Martin",
    "Lee", "Perez", "Thompson", "White", "Harris", "Sanchez", "Clark", "Ramirez", "Lewis", "Robinson",
    "Walker", "Young", "Allen", "King", "Wright", "Scott", "Torres", "Nguyen", "Hill", "Flores",
    "Green", "Adams", "Nelson", "Baker", "Hall", "Rivera", "Campbell", "Mitchell", "Carter", "Roberts",
    "Gomez", "Phillips", "Evans", "Turner", "Diaz", "Parker", "Cruz", "Edwards", "Collins", "Reyes",
    "Stewart", "Morris", "Morales", "Murphy", "Cook", "Rogers", "Gutierrez", "Ortiz", "Morgan", "Cooper",
    "Peterson", "Bailey", "Reed", "Kelly", "Howard", "Ramos", "Kim", "Cox", "Ward", "Richardson",
    "Watson", "Brooks", "Chavez", "Wood", "James", "Bennett", "Gray", "Mendoza", "Ruiz", "Hughes",
    "Price", "Alvarez", "Castillo", "Sanders", "Patel", "Myers", "Long", "Ross", "Foster", "Jimenez",
    "O'Brien", "McDonald", "Van der Berg", "Schmidt", "Muller", "Rossi", "Dubois", "Kowalski", "Novak", "Larsen",
    "Acme Tool & Die Co.", "First National Bank", "Riverside Dental Group", "Oak Street Bakery",
    "Summit Insurance Agency", "Lakeside Veterinary Clinic", "Bright Horizons Travel", "Pioneer Hardware",
    "Golden Gate Printing", "Maple Leaf Realty",
};

// First names, 100 entries; the last ten are five titles and five empty texts, so about one record
// in twenty has no first name and its name key is the last name alone.
inline constexpr std::array<std::string_view, 100> kFirstNames = {
    "James", "Mary", "Robert", "Patricia", "John", "Jennifer", "Michael", "Linda", "David", "Elizabeth",
    "William", "Barbara", "Richard", "Susan", "Joseph", "Jessica", "Thomas", "Sarah", "Charles", "Karen",
    "Christopher", "Lisa", "Daniel", "Nancy", "Matthew", "Betty", "Anthony", "Margaret", "Mark", "Sandra",
    "Donald", "Ashley", "Steven", "Kimberly", "Paul", "Emily", "Andrew", "Donna", "Joshua", "Michelle",
    "Kenneth", "Carol", "Kevin", "Amanda", "Brian", "Dorothy", "George", "Melissa", "Timothy", "Deborah",
    "Ronald", "Stephanie", "Edward", "Rebecca", "Jason", "Sharon", "Jeffrey", "Laura", "Ryan", "Cynthia",
    "Jacob", "Kathleen", "Gary", "Amy", "Nicholas", "Angela", "Eric", "Shirley", "Jonathan", "Anna",
    "Stephen", "Brenda", "Larry", "Pamela", "Justin", "Emma", "Scott", "Nicole", "Brandon", "Helen",
    "Benjamin", "Samantha", "Samuel", "Katherine", "Gregory", "Christine", "Alexander", "Debra", "Frank",
    "Rachel", "Dr.", "Mr. and Mrs.", "Rev.", "Prof.", "Ms.", "", "", "", "", "",
};

// Street names, 40 entries, each joined in MakePerson to a house number from 1 to 9999.
inline constexpr std::array<std::string_view, 40> kStreets = {
    "Main Street", "Oak Avenue", "Maple Drive", "Cedar Lane", "Pine Road", "Elm Street", "Washington Blvd",
    "Lake Shore Drive", "Park Place", "Hillcrest Road", "Sunset Boulevard", "River Road", "Church Street",
    "Highland Avenue", "Meadow Lane", "Forest Drive", "Broadway", "Second Street", "Third Avenue",
    "Lincoln Way", "Jefferson Court", "Madison Avenue", "Spring Street", "Willow Way", "Chestnut Street",
    "Walnut Street", "Market Street", "Mill Road", "Center Street", "Ridge Road", "Franklin Street",
    "Union Street", "Prospect Avenue", "Valley View Road", "College Avenue", "Water Street", "King Street",
    "Bay Road", "Harbor Drive", "Orchard Lane",
};

// Keeps a city, its state, its zip code and its phone area code together, so every generated
// record's address and phone numbers agree.
struct CityState {
  // Zip codes are texts so leading zeros survive.
  std::string_view city, state, zip;
  // Copied into AreaCode1, and into AreaCode2 when a second phone is made, as an int16.
  int area;
};

// 24 places, picked with the same modulus as the other pools.
inline constexpr std::array<CityState, 24> kCities = {{
    {"Springfield", "IL", "62701", 217}, {"Columbus", "OH", "43215", 614},  {"Portland", "OR", "97201", 503},
    {"Austin", "TX", "78701", 512},      {"Madison", "WI", "53703", 608},   {"Boulder", "CO", "80302", 303},
    {"Albany", "NY", "12207", 518},      {"Raleigh", "NC", "27601", 919},   {"Tucson", "AZ", "85701", 520},
    {"Savannah", "GA", "31401", 912},    {"Burlington", "VT", "05401", 802}, {"Boise", "ID", "83702", 208},
    {"Omaha", "NE", "68102", 402},       {"Richmond", "VA", "23219", 804},  {"Salem", "MA", "01970", 978},
    {"Des Moines", "IA", "50309", 515},  {"Fresno", "CA", "93721", 559},    {"Tulsa", "OK", "74103", 918},
    {"Duluth", "MN", "55802", 218},      {"Eugene", "OR", "97401", 541},    {"Lansing", "MI", "48933", 517},
    {"Trenton", "NJ", "08608", 609},     {"Reno", "NV", "89501", 775},      {"Mobile", "AL", "36602", 251},
}};

// Three of the eight entries are empty, so about three records in eight have no comment.
inline constexpr std::array<std::string_view, 8> kComments = {
    "", "", "", "Net 30", "Call before delivery", "Christmas card list", "Prefers e-mail",
    "Met at trade show 03/95",
};

}  // namespace zant::bench
