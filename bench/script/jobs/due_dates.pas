// Due dates of invoices worked out by hand: dates to day numbers and back, leap years, months added
// with the end of the month kept, the weekday, Easter and the other bank holidays, and the due date
// moved on to the next banking day; the banking days of each credit period counted day by day.
procedure Emit(const s: string);
var
  l: TStringList;
begin
  l := TStringList.Create;
  try
    l.Text := s;
    l.SaveToFile('result.txt');
  finally
    l.Free;
  end;
end;

type
  TDate = record
    Year, Month, Day: Integer;
  end;

const
  FirstYear = 1990;
  LastYear = 2060;

var
  EasterOf: array of Integer;

function IsLeap(year: Integer): Boolean;
begin
  Result := ((year mod 4 = 0) and (year mod 100 <> 0)) or (year mod 400 = 0);
end;

function DaysInMonth(year, month: Integer): Integer;
begin
  case month of
    2: if IsLeap(year) then Result := 29 else Result := 28;
    4, 6, 9, 11: Result := 30;
  else
    Result := 31;
  end;
end;

// Days since 1 March of year 0 (the leap day falls at the end of a year so counted).
function DayNumber(const d: TDate): Integer;
var
  y, m: Integer;
begin
  y := d.Year;
  m := d.Month;
  if m <= 2 then
  begin
    y := y - 1;
    m := m + 12;
  end;
  Result := 365 * y + y div 4 - y div 100 + y div 400 + (153 * (m - 3) + 2) div 5 + d.Day - 1;
end;

// The day number of 1 March of a year.
function YearStart(y: Integer): Integer;
begin
  Result := 365 * y + y div 4 - y div 100 + y div 400;
end;

function DateOf(n: Integer): TDate;
var
  y, doy, mp: Integer;
begin
  y := (100 * n) div 36525;
  while YearStart(y + 1) <= n do y := y + 1;
  while YearStart(y) > n do y := y - 1;
  doy := n - YearStart(y);
  mp := (100 * doy + 52) div 3060;
  Result.Month := (mp + 2) mod 12 + 1;
  Result.Year := y + (mp + 2) div 12;
  Result.Day := doy - (mp * 306 + 5) div 10 + 1;
end;

function MakeDate(year, month, day: Integer): TDate;
begin
  Result.Year := year;
  Result.Month := month;
  Result.Day := day;
end;

// 0 for Monday to 6 for Sunday.
function Weekday(n: Integer): Integer;
begin
  Result := (n + 2) mod 7;
end;

function EasterSunday(year: Integer): Integer;
var
  a, b, c, d, e, f, g, h, i, k, l, m: Integer;
begin
  a := year mod 19;
  b := year div 100;
  c := year mod 100;
  d := b div 4;
  e := b mod 4;
  f := (b + 8) div 25;
  g := (b - f + 1) div 3;
  h := (19 * a + b - d - g + 15) mod 30;
  i := c div 4;
  k := c mod 4;
  l := (32 + 2 * e + 2 * i - h - k) mod 7;
  m := (a + 11 * h + 22 * l) div 451;
  Result := DayNumber(MakeDate(year, (h + l - 7 * m + 114) div 31, (h + l - 7 * m + 114) mod 31 + 1));
end;

function IsBankHoliday(n: Integer): Boolean;
var
  d: TDate;
  easter: Integer;
begin
  d := DateOf(n);
  Result := False;
  case d.Month of
    1: Result := (d.Day = 1) or (d.Day = 6);
    5: Result := d.Day = 1;
    6: Result := (d.Day = 6) or ((d.Day >= 19) and (d.Day <= 25) and (Weekday(n) = 4));
    12: Result := (d.Day = 24) or (d.Day = 25) or (d.Day = 26) or (d.Day = 31);
  end;
  if Result then Exit;
  easter := EasterOf[d.Year - FirstYear];
  Result := (n = easter - 2) or (n = easter + 1) or (n = easter + 39);
end;

function IsBankingDay(n: Integer): Boolean;
begin
  Result := (Weekday(n) < 5) and not IsBankHoliday(n);
end;

function AddMonths(const d: TDate; months: Integer): TDate;
var
  m: Integer;
begin
  m := d.Year * 12 + d.Month - 1 + months;
  Result.Year := m div 12;
  Result.Month := m mod 12 + 1;
  Result.Day := d.Day;
  if Result.Day > DaysInMonth(Result.Year, Result.Month) then Result.Day := DaysInMonth(Result.Year, Result.Month);
end;

var
  i, seed, issued, due, n, banking, moved, sum, year: Integer;
  d, dueDate: TDate;
  done: Boolean;
begin
  SetLength(EasterOf, LastYear - FirstYear + 1);
  for year := FirstYear to LastYear do EasterOf[year - FirstYear] := EasterSunday(year);
  seed := 8;
  banking := 0;
  moved := 0;
  sum := 0;
  for i := 1 to 9000 do
  begin
    seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
    d := MakeDate(2000 + (seed shr 4) mod 50, 1 + (seed shr 10) mod 12, 1);
    d.Day := 1 + (seed shr 14) mod DaysInMonth(d.Year, d.Month);
    issued := DayNumber(d);
    case (seed shr 20) mod 4 of
      0: dueDate := DateOf(issued + 10);
      1: dueDate := DateOf(issued + 30);
      2: dueDate := AddMonths(d, 2);
    else
      begin
        dueDate := AddMonths(d, 1);
        dueDate.Day := DaysInMonth(dueDate.Year, dueDate.Month);
      end;
    end;
    due := DayNumber(dueDate);
    done := IsBankingDay(due);
    if not done then moved := moved + 1;
    while not done do
    begin
      due := due + 1;
      done := IsBankingDay(due);
    end;
    n := issued;
    repeat
      n := n + 1;
      if IsBankingDay(n) then banking := banking + 1;
    until n >= due;
    dueDate := DateOf(due);
    sum := (sum + dueDate.Year * 372 + dueDate.Month * 31 + dueDate.Day) mod 1000000007;
  end;
  d := DateOf(DayNumber(MakeDate(2024, 2, 29)) + 366);
  Emit('banking ' + IntToStr(banking) + ' moved ' + IntToStr(moved) + ' sum ' + IntToStr(sum) + ' easter ' +
    IntToStr(EasterOf[2025 - FirstYear] - DayNumber(MakeDate(2025, 1, 1))) + ' ' + IntToStr(d.Year) + '-' +
    IntToStr(d.Month) + '-' + IntToStr(d.Day));
end.
