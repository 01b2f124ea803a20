// Staff rosters as sets: each employee's working days a set of an enumeration of weekdays, their skills a
// set of a larger enumeration; shifts matched against both by intersection, inclusion and membership.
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
  TWeekday = (wdMonday, wdTuesday, wdWednesday, wdThursday, wdFriday, wdSaturday, wdSunday);
  TWeekdays = set of TWeekday;
  TSkill = (skTill, skStock, skForklift, skBakery, skDeli, skFish, skFlorist, skPharmacy, skCleaning, skSecurity,
    skFirstAid, skDriving, skOrdering, skAccounts, skRoster, skTraining, skReturns, skDisplay, skCoffee, skKeys);
  TSkills = set of TSkill;

var
  Days: array of TWeekdays;
  Skills: array of TSkills;
  Seed: Integer;

function NextRandom(range: Integer): Integer;
begin
  Seed := (Seed * 1103515245 + 12345) and $7FFFFFFF;
  Result := (Seed div 65536) mod range;
end;

function DayCount(days: TWeekdays): Integer;
var
  d: TWeekday;
begin
  Result := 0;
  for d := wdMonday to wdSunday do
    if d in days then Result := Result + 1;
end;

function SkillCount(skills: TSkills): Integer;
var
  s: TSkill;
begin
  Result := 0;
  for s := skTill to skKeys do
    if s in skills then Result := Result + 1;
end;

var
  staff, i, j, shift, k, covered, pairs, shared, weekendOnly, keyHolders: Integer;
  shiftDays, common, weekend, noDays: TWeekdays;
  needed, noSkills: TSkills;
  d: TWeekday;
  s: TSkill;
begin
  Seed := 31;
  staff := 1300;
  SetLength(Days, staff);
  SetLength(Skills, staff);
  for i := 0 to staff - 1 do
  begin
    Days[i] := [];
    for d := wdMonday to wdSunday do
      if NextRandom(10) < 6 then Include(Days[i], d);
    Skills[i] := [skTill];
    for k := 1 to 4 do
    begin
      s := TSkill(NextRandom(20));
      Include(Skills[i], s);
    end;
    if NextRandom(3) = 0 then Exclude(Skills[i], skTill);
  end;
  weekend := [wdSaturday, wdSunday];
  noDays := [];
  noSkills := [];
  weekendOnly := 0;
  keyHolders := 0;
  for i := 0 to staff - 1 do
  begin
    if (Days[i] <> noDays) and (Days[i] <= weekend) then weekendOnly := weekendOnly + 1;
    if (skKeys in Skills[i]) and (skSecurity in Skills[i]) then keyHolders := keyHolders + 1;
  end;
  covered := 0;
  for shift := 1 to 600 do
  begin
    shiftDays := noDays;
    Include(shiftDays, TWeekday(NextRandom(7)));
    Include(shiftDays, TWeekday(NextRandom(7)));
    needed := noSkills;
    Include(needed, TSkill(NextRandom(20)));
    Include(needed, TSkill(NextRandom(20)));
    for i := 0 to staff - 1 do
      if (shiftDays <= Days[i]) and (needed * Skills[i] = needed) then covered := covered + 1;
  end;
  pairs := 0;
  shared := 0;
  for i := 0 to staff - 1 do
    for j := i + 1 to staff - 1 do
    begin
      common := Days[i] * Days[j];
      if DayCount(common) >= 3 then
      begin
        pairs := pairs + 1;
        shared := shared + SkillCount(Skills[i] * Skills[j] - [skTill]);
      end;
    end;
  Emit('weekend only ' + IntToStr(weekendOnly) + ' key holders ' + IntToStr(keyHolders) + ' covered ' +
    IntToStr(covered) + ' pairs ' + IntToStr(pairs) + ' shared ' + IntToStr(shared));
end.
