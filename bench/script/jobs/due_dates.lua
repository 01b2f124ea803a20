-- Due dates of invoices worked out by hand: dates to day numbers and back, leap years, months added
-- with the end of the month kept, the weekday, Easter and the other bank holidays, and the due date
-- moved on to the next banking day; the banking days of each credit period counted day by day.
local firstYear, lastYear = 1990, 2060
local easterOf = {}

local function isLeap(year)
  return (year % 4 == 0 and year % 100 ~= 0) or year % 400 == 0
end

local function daysInMonth(year, month)
  if month == 2 then
    if isLeap(year) then return 29 else return 28 end
  elseif month == 4 or month == 6 or month == 9 or month == 11 then
    return 30
  end
  return 31
end

-- Days since 1 March of year 0 (the leap day falls at the end of a year so counted).
local function dayNumber(d)
  local y, m = d.year, d.month
  if m <= 2 then
    y = y - 1
    m = m + 12
  end
  return 365 * y + y // 4 - y // 100 + y // 400 + (153 * (m - 3) + 2) // 5 + d.day - 1
end

-- The day number of 1 March of a year.
local function yearStart(y)
  return 365 * y + y // 4 - y // 100 + y // 400
end

local function dateOf(n)
  local y = (100 * n) // 36525
  while yearStart(y + 1) <= n do y = y + 1 end
  while yearStart(y) > n do y = y - 1 end
  local doy = n - yearStart(y)
  local mp = (100 * doy + 52) // 3060
  return {month = (mp + 2) % 12 + 1, year = y + (mp + 2) // 12, day = doy - (mp * 306 + 5) // 10 + 1}
end

local function makeDate(year, month, day)
  return {year = year, month = month, day = day}
end

-- 0 for Monday to 6 for Sunday.
local function weekday(n)
  return (n + 2) % 7
end

local function easterSunday(year)
  local a = year % 19
  local b = year // 100
  local c = year % 100
  local d = b // 4
  local e = b % 4
  local f = (b + 8) // 25
  local g = (b - f + 1) // 3
  local h = (19 * a + b - d - g + 15) % 30
  local i = c // 4
  local k = c % 4
  local l = (32 + 2 * e + 2 * i - h - k) % 7
  local m = (a + 11 * h + 22 * l) // 451
  return dayNumber(makeDate(year, (h + l - 7 * m + 114) // 31, (h + l - 7 * m + 114) % 31 + 1))
end

local function isBankHoliday(n)
  local d = dateOf(n)
  local m, day = d.month, d.day
  local result = false
  if m == 1 then result = day == 1 or day == 6
  elseif m == 5 then result = day == 1
  elseif m == 6 then result = day == 6 or (day >= 19 and day <= 25 and weekday(n) == 4)
  elseif m == 12 then result = day == 24 or day == 25 or day == 26 or day == 31 end
  if result then return true end
  local easter = easterOf[d.year - firstYear]
  return n == easter - 2 or n == easter + 1 or n == easter + 39
end

local function isBankingDay(n)
  return weekday(n) < 5 and not isBankHoliday(n)
end

local function addMonths(d, months)
  local m = d.year * 12 + d.month - 1 + months
  local r = {year = m // 12, month = m % 12 + 1, day = d.day}
  if r.day > daysInMonth(r.year, r.month) then r.day = daysInMonth(r.year, r.month) end
  return r
end

for year = firstYear, lastYear do easterOf[year - firstYear] = easterSunday(year) end
local seed, banking, moved, sum = 8, 0, 0, 0
for i = 1, 9000 do
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  local d = makeDate(2000 + (seed >> 4) % 50, 1 + (seed >> 10) % 12, 1)
  d.day = 1 + (seed >> 14) % daysInMonth(d.year, d.month)
  local issued = dayNumber(d)
  local kind = (seed >> 20) % 4
  local dueDate
  if kind == 0 then dueDate = dateOf(issued + 10)
  elseif kind == 1 then dueDate = dateOf(issued + 30)
  elseif kind == 2 then dueDate = addMonths(d, 2)
  else
    dueDate = addMonths(d, 1)
    dueDate.day = daysInMonth(dueDate.year, dueDate.month)
  end
  local due = dayNumber(dueDate)
  local done = isBankingDay(due)
  if not done then moved = moved + 1 end
  while not done do
    due = due + 1
    done = isBankingDay(due)
  end
  local n = issued
  repeat
    n = n + 1
    if isBankingDay(n) then banking = banking + 1 end
  until n >= due
  dueDate = dateOf(due)
  sum = (sum + dueDate.year * 372 + dueDate.month * 31 + dueDate.day) % 1000000007
end
local d = dateOf(dayNumber(makeDate(2024, 2, 29)) + 366)
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('banking %d moved %d sum %d easter %d %d-%d-%d\n', banking, moved, sum,
  easterOf[2025 - firstYear] - dayNumber(makeDate(2025, 1, 1)), d.year, d.month, d.day))
f:close()
