// Modular inverses by the extended Euclidean algorithm, written recursively with its coefficients
// handed back through var parameters, each inverse checked by multiplying back.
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

// Answers gcd(a, b) and sets x and y so that a * x + b * y = gcd(a, b).
function ExtendedGcd(a, b: Integer; var x, y: Integer): Integer;
var
  x1, y1: Integer;
begin
  if b = 0 then
  begin
    x := 1;
    y := 0;
    Result := a;
  end
  else
  begin
    Result := ExtendedGcd(b, a mod b, x1, y1);
    x := y1;
    y := x1 - (a div b) * y1;
  end;
end;

// Sets inverse to the number that multiplied by a gives 1 modulo m; false when there is none.
function ModularInverse(a, m: Integer; var inverse: Integer): Boolean;
var
  x, y: Integer;
begin
  Result := ExtendedGcd(a, m, x, y) = 1;
  if Result then
    inverse := ((x mod m) + m) mod m;
end;

var
  m, a, value, inverse, found, missing, wrong, sum, moduli: Integer;
begin
  found := 0;
  missing := 0;
  wrong := 0;
  sum := 0;
  moduli := 0;
  m := 30011;
  while moduli < 24 do
  begin
    for a := 1 to 20000 do
    begin
      value := (a * 7 + moduli) mod m;
      if ModularInverse(value, m, inverse) then
      begin
        found := found + 1;
        if (value * inverse) mod m <> 1 then wrong := wrong + 1;
        sum := (sum + inverse) mod 1000003;
      end
      else
        missing := missing + 1;
    end;
    moduli := moduli + 1;
    m := m + 2 * moduli + 1;
  end;
  Emit('found ' + IntToStr(found) + ' missing ' + IntToStr(missing) + ' wrong ' + IntToStr(wrong) + ' sum ' +
    IntToStr(sum));
end.
